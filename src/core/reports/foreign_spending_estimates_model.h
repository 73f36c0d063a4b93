/*
 * Declares the estimates table model. It holds one list of estimates, reports its size as rows,
 * and takes its columns from the Column enum, whose last value doubles as the column count.
 */
#pragma once

#include "core/reports/foreign_currency_spending.h"

#include <QAbstractTableModel>

namespace zorvik {

// The estimates table of the foreign-spending card: one row per confirmed foreign service.
class ForeignSpendingEstimatesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // columnCount_ must stay last: its value, 3, is the number of columns reported for the three
    // named ones before it.
    enum Column { titleColumn, monthlyColumn, czkColumn, columnCount_ };

    using QAbstractTableModel::QAbstractTableModel;

    void setEstimates(const QList<ForeignCurrencySpending::Estimate> &estimates);
    const QList<ForeignCurrencySpending::Estimate> &estimates() const { return m_estimates; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ForeignCurrencySpending::Estimate> m_estimates;
};

} // namespace zorvik
