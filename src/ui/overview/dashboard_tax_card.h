#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class TaxMonthPicker;
class TaxProgressTile;
class VessaButton;
class VessaCard;

// The overview's tax card: the set-aside of the month the tax views share, with the way
// to the tax screen. It follows the tax month, never the overview's period.
class DashboardTaxCard final : public QWidget {
    Q_OBJECT

public:
    static inline const QString note =
        QStringLiteral("Orientační cíl podle vybraného měsíce; skutečný odklad zadáváš ručně.");
    static constexpr qreal minimumHeight = 220;

    explicit DashboardTaxCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaCard *card() const { return m_card; }
    TaxMonthPicker *monthPicker() const { return m_picker; }
    VessaButton *openButton() const { return m_open; }
    TaxProgressTile *tile() const { return m_tile; }
    QLabel *noteLabel() const { return m_note; }

private:
    void refresh();

    ViewEnvironment m_environment;
    VessaCard *m_card;
    TaxMonthPicker *m_picker;
    VessaButton *m_open;
    TaxProgressTile *m_tile;
    QLabel *m_note;
};

} // namespace zorvik
