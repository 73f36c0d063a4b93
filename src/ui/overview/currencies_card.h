#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace zorvik {

class VessaCard;

// One currency's ČNB rate for one unit, as a tile or a table row.
class CNBFixingTile : public QWidget {
    Q_OBJECT

public:
    CNBFixingTile(const QString &code, const std::optional<CNBDailyRates> &packet, bool isRow,
                  QWidget *parent = nullptr);

    QString value() const { return m_value; }
    QLabel *valueLabel() const { return m_valueLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_value;
    QLabel *m_valueLabel;
    bool m_isRow;
};

// "Měny a kurzy ČNB": the euro and the dollar from the newest cached ticket up to today,
// with the ticket's date. It only reads the cache.
class CurrenciesCard : public QWidget {
    Q_OBJECT

public:
    CurrenciesCard(const ViewEnvironment &environment, bool isWide, bool showBalance, QWidget *parent = nullptr);

    CNBFixingTile *euroTile() const { return m_euro; }
    CNBFixingTile *dollarTile() const { return m_dollar; }
    QLabel *sourceLabel() const { return m_source; }
    // Null when no head line is shown.
    QLabel *headLabel() const { return m_head; }

private:
    void refresh();

    ViewEnvironment m_environment;
    bool m_showBalance;
    VessaCard *m_card;
    CNBFixingTile *m_euro = nullptr;
    CNBFixingTile *m_dollar = nullptr;
    QLabel *m_source = nullptr;
    QLabel *m_head = nullptr;
};

} // namespace zorvik
