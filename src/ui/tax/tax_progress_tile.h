#pragma once

#include "core/tax/set_aside_summary.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class VessaDonutRing;
class VessaFittingLabel;

// How far the amount put aside by hand has come towards the month's target: a ring, the
// amount in its centre and a short text column. It draws the summary it is given.
class TaxProgressTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int ringSide = 84;
    static constexpr qreal ringInnerRadius = 0.69;
    static constexpr qreal ringInset = 1;

    TaxProgressTile(const SetAsideSummary &summary, bool showsCalculationDetails, QWidget *parent = nullptr);

    void setSummary(const SetAsideSummary &summary);

    QLabel *titleLabel() const { return m_title; }
    VessaDonutRing *ring() const { return m_ring; }
    VessaFittingLabel *centerLabel() const { return m_center; }
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *detailLabel() const { return m_detail; }
    // None without calculation details.
    QLabel *captionLabel() const { return m_caption; }

private:
    VessaDonutRing *m_ring;
    VessaFittingLabel *m_center;
    QLabel *m_title;
    QLabel *m_headline;
    QLabel *m_detail;
    QLabel *m_caption = nullptr;
    QLabel *m_disclaimer = nullptr;
};

} // namespace zorvik
