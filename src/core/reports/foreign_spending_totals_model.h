#pragma once

#include "core/reports/foreign_currency_spending.h"

#include <QAbstractTableModel>

namespace zorvik {

// The totals table of the foreign-spending card: one row per currency. The last column
// only holds the place of the row's button.
class ForeignSpendingTotalsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { currencyColumn, amountColumn, countColumn, detailColumn, columnCount_ };

    using QAbstractTableModel::QAbstractTableModel;

    // Resets only when the rows really change, so a selection survives an equal result.
    void setTotals(const QList<ForeignCurrencySpending::Total> &totals);
    const QList<ForeignCurrencySpending::Total> &totals() const { return m_totals; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ForeignCurrencySpending::Total> m_totals;
};

} // namespace zorvik
