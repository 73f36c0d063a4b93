#pragma once

#include "core/tax/set_aside_summary.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class PrivacyPreferences;
class VessaDonutRing;
class VessaFittingLabel;
class VessaSensitive;

// How far the amount put aside by hand has come towards the month's target: a ring, the
// amount in its centre and a short text column. It draws the summary it is given and
// hides all of it behind its own privacy cover, wherever it is placed.
class TaxProgressTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int ringSide = 84;
    static constexpr qreal ringInnerRadius = 0.69;
    static constexpr qreal ringInset = 1;

    // `privacy` defaults to the shared model.
    TaxProgressTile(const SetAsideSummary &summary, bool showsCalculationDetails, PrivacyPreferences *privacy = nullptr,
                    QWidget *parent = nullptr);

    void setSummary(const SetAsideSummary &summary);

    // What assistive tools meet as the tile: one element with every text of it.
    QWidget *body() const { return m_body; }
    VessaSensitive *cover() const { return m_cover; }
    QLabel *titleLabel() const { return m_title; }
    // The ring with the amount over it, silent for assistive tools.
    QWidget *ringArea() const { return m_ringArea; }
    VessaDonutRing *ring() const { return m_ring; }
    VessaFittingLabel *centerLabel() const { return m_center; }
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *detailLabel() const { return m_detail; }
    // None without calculation details.
    QLabel *captionLabel() const { return m_caption; }

private:
    QWidget *m_body;
    VessaSensitive *m_cover = nullptr;
    QWidget *m_ringArea;
    VessaDonutRing *m_ring;
    VessaFittingLabel *m_center;
    QLabel *m_title;
    QLabel *m_headline;
    QLabel *m_detail;
    QLabel *m_caption = nullptr;
    QLabel *m_disclaimer = nullptr;
};

} // namespace zorvik
