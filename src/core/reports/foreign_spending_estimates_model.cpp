/*
 * Serves the foreign-service estimates as a flat Qt table with three columns: the title, then the
 * monthly text and the CZK text, both formatted by ForeignSpendingCardView. setEstimates replaces
 * the whole list under a model reset, so views re-read every row. data and headerData only read
 * the stored list.
 */
#include "core/reports/foreign_spending_estimates_model.h"

#include "core/reports/foreign_spending_card_view.h"

namespace zorvik {

void ForeignSpendingEstimatesModel::setEstimates(const QList<ForeignCurrencySpending::Estimate> &estimates)
{
    // An equal list returns before the reset, so a view keeps its selection and scroll position
    // when the same estimates arrive again.
    if (estimates == m_estimates)
        return;
    beginResetModel();
    m_estimates = estimates;
    endResetModel();
}

int ForeignSpendingEstimatesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_estimates.size());
}

int ForeignSpendingEstimatesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ForeignSpendingEstimatesModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away child indexes and indexes out of range, so the at() call below always
    // reads an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ForeignCurrencySpending::Estimate &estimate = m_estimates.at(index.row());
    // The display, accessible and tooltip roles all get the same text, so a cell cut short by the
    // view shows its full value on hover.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case titleColumn: return estimate.title;
        case monthlyColumn: return ForeignSpendingCardView::monthlyText(estimate);
        case czkColumn: return ForeignSpendingCardView::czkText(estimate);
        default: return {};
        }
    }
    // Both numeric columns are right-aligned. The title column keeps the view's default alignment.
    if (role == Qt::TextAlignmentRole && index.column() != titleColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant ForeignSpendingEstimatesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case titleColumn: return QStringLiteral("Služba");
    case monthlyColumn: return QStringLiteral("Měsíčně");
    case czkColumn: return QStringLiteral("Odhad v Kč");
    default: return {};
    }
}

} // namespace zorvik
