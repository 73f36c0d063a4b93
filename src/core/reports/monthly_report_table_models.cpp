/*
 * Exposes a monthly report's category rows and paid-service rows to Qt item views as flat tables.
 * setRows swaps the whole list inside a model reset. data answers display text, a tooltip on the
 * first column, an alignment and, for categories only, an ID role; kinds and amounts are formatted
 * by ComparisonRows. Headers exist only for horizontal display-role requests, and every other
 * request gets an empty QVariant.
 */
#include "core/reports/monthly_report_table_models.h"

#include "core/reports/comparison_rows.h"

namespace zorvik {

namespace {

// Numeric columns are right-aligned and text columns left-aligned; both are vertically centred.
QVariant alignment(bool trailing)
{
    return QVariant::fromValue(Qt::AlignVCenter | (trailing ? Qt::AlignRight : Qt::AlignLeft));
}

} // namespace

MonthlyCategoryTableModel::MonthlyCategoryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void MonthlyCategoryTableModel::setRows(const QList<MonthlyReport::CategoryTotal> &rows)
{
    // A reset rather than row inserts, since any row may change between reports.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int MonthlyCategoryTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child index, and in a flat table children have no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MonthlyCategoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant MonthlyCategoryTableModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects invalid, foreign, child and out-of-range indexes, so at() below only sees
    // existing rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MonthlyReport::CategoryTotal &row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case nameColumn:
            return row.name;
        case kindColumn:
            return ComparisonRows::kindText(row.kind);
        case countColumn:
            return QString::number(row.count);
        case amountColumn:
            return ComparisonRows::amount(row.amount, row.currency);
        }
        // Any column outside the switch, such as columnCount_, falls through to the empty
        // QVariant.
        break;
    case Qt::ToolTipRole:
        // Only the name column has a tooltip, and it adds the currency that the name cell lacks.
        if (column == nameColumn)
            return QStringLiteral("Zobrazit pohyby: ") + row.name + QStringLiteral(" · ") + row.currency;
        break;
    case Qt::TextAlignmentRole:
        // Alignment is answered for every column, including those with no text.
        return alignment(column == countColumn || column == amountColumn);
    // Returned for any column. It is the id that MonthlyReportScreenModel::selectedRow matches.
    case IDRole:
        return row.id();
    }
    return {};
}

QVariant MonthlyCategoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and non-display roles get nothing, so views show no row numbers from this
    // model.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return QStringLiteral("Kategorie");
    case kindColumn:
        return QStringLiteral("Typ");
    case countColumn:
        return QStringLiteral("Platby");
    case amountColumn:
        return QStringLiteral("Částka");
    }
    return {};
}

MonthlyServicesTableModel::MonthlyServicesTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void MonthlyServicesTableModel::setRows(const QList<MonthlyReport::PaidService> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int MonthlyServicesTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MonthlyServicesTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant MonthlyServicesTableModel::data(const QModelIndex &index, int role) const
{
    // The same guard as the category model: at() below never sees an invalid or out-of-range row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MonthlyReport::PaidService &row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case titleColumn:
            return row.title;
        case statusColumn:
            return row.status;
        case paidColumn:
            return ComparisonRows::amount(row.paid, row.currency);
        }
        break;
    case Qt::ToolTipRole:
        // The full title is repeated, since the cell may be too narrow to show it.
        if (column == titleColumn)
            return row.title;
        break;
    case Qt::TextAlignmentRole:
        // Only the paid amount is right-aligned.
        return alignment(column == paidColumn);
    }
    return {};
}

QVariant MonthlyServicesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case titleColumn:
        return QStringLiteral("Služba");
    case statusColumn:
        return QStringLiteral("Aktuální stav");
    case paidColumn:
        return QStringLiteral("Zaplaceno");
    }
    return {};
}

} // namespace zorvik
