#pragma once

#include "core/overview/cashflow_series.h"
#include "ui/kit/view_environment.h"

#include <QWidget>

namespace zorvik {

class MetricCard;

// The totals card: the period's income, spending and their difference as three metric
// cards, or the demo figures with their changes under the demo badge.
class DashboardMetrics : public QWidget {
    Q_OBJECT

public:
    static inline const QString demoNote =
        QStringLiteral("V období nemáš uložené pohyby. Níže jsou ukázkové součty a grafy.");

    DashboardMetrics(const ViewEnvironment &environment, const CashflowSeries &series, QWidget *parent = nullptr);

    QList<MetricCard *> cards() const { return m_cards; }

private:
    void arrange();

    QList<MetricCard *> m_cards;
    QWidget *m_row;
};

} // namespace zorvik
