/*
 * Serves the per-currency totals as a Qt table: currency, the amount formatted by
 * ForeignSpendingCardView, and the payment count, plus a detail column that has a header but no
 * cell text. setTotals replaces the list under a model reset only when it differs. Qt::UserRole
 * hands out the row's currency code for callers that need the key rather than the shown text.
 */
#include "core/reports/foreign_spending_totals_model.h"

#include "core/reports/foreign_spending_card_view.h"

namespace zorvik {

void ForeignSpendingTotalsModel::setTotals(const QList<ForeignCurrencySpending::Total> &totals)
{
    // An equal list skips the reset, so selection and view state stay put when the same totals are
    // computed again.
    if (totals == m_totals)
        return;
    beginResetModel();
    m_totals = totals;
    endResetModel();
}

int ForeignSpendingTotalsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_totals.size());
}

int ForeignSpendingTotalsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ForeignSpendingTotalsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex above guarantees that the row is in range before at() reads it.
    const ForeignCurrencySpending::Total &total = m_totals.at(index.row());
    // Unlike the estimates table, no tooltip text is served here.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case currencyColumn: return total.currency;
        case amountColumn: return ForeignSpendingCardView::totalAmount(total);
        case countColumn: return QString::number(total.count);
        default: return {};
        }
    }
    // The currency and detail columns keep the default alignment. Only the two numeric columns are
    // right-aligned.
    if (role == Qt::TextAlignmentRole && (index.column() == amountColumn || index.column() == countColumn))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    // The same currency code is returned for every column of the row, including the empty detail
    // column.
    if (role == Qt::UserRole)
        return total.currency;
    return {};
}

QVariant ForeignSpendingTotalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case currencyColumn: return QStringLiteral("Měna");
    case amountColumn: return QStringLiteral("Výdaje");
    case countColumn: return QStringLiteral("Platby");
    // The detail column gets a header, although data returns nothing for its cells.
    case detailColumn: return QStringLiteral("Detail");
    default: return {};
    }
}

} // namespace zorvik
