/*
 * Declares the services card widget. Its accessors expose the card, the empty label, the table and
 * the model that the constructor builds.
 */
#pragma once

#include "core/reports/monthly_report.h"

#include <QWidget>

class QLabel;
class QTableView;

namespace zorvik {

class MonthlyServicesTableModel;
class VessaCard;

// What the month paid to its subscription services, in the report's order.
class MonthlyServicesReport final : public QWidget {
    Q_OBJECT

public:
    // This text is shown instead of the table whenever setServices gets an empty list.
    static inline const QString emptyText = QStringLiteral("V období nejsou platby nalezeným předplatným.");

    explicit MonthlyServicesReport(QWidget *parent = nullptr);

    void setServices(const QList<MonthlyReport::PaidService> &services);

    VessaCard *card() const { return m_card; }
    QLabel *emptyLabel() const { return m_empty; }
    QTableView *table() const { return m_table; }
    MonthlyServicesTableModel *model() const { return m_model; }

private:
    void applySizes();

    // Created in the initializer list with this widget as its parent, so it exists before the
    // table is given it as a model.
    MonthlyServicesTableModel *m_model;
    VessaCard *m_card;
    QLabel *m_empty;
    // Hidden while the model has no rows.
    QTableView *m_table;
};

} // namespace zorvik
