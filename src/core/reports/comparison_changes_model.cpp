/*
 * Serves a list of comparison changes to Qt views as a flat four-column table. setRows replaces
 * the whole list inside a model reset, and data maps each column and role to a text that
 * ComparisonRows builds from the same row. Only top-level indexes carry data: a valid parent gives
 * no rows and no columns, so views treat the model as a plain table.
 */
#include "core/reports/comparison_changes_model.h"

#include "core/reports/comparison_rows.h"

namespace zorvik {

ComparisonChangesModel::ComparisonChangesModel(bool showsKind, QObject *parent)
    : QAbstractTableModel(parent), m_showsKind(showsKind)
{
}

void ComparisonChangesModel::setRows(const QList<PeriodComparison::Change> &rows)
{
    // A reset, rather than row inserts, marks every index stale at once, so attached views re-read
    // all cells and drop their selection.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ComparisonChangesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ComparisonChangesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ComparisonChangesModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index from another model, or one out of range, before m_rows.at can be reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PeriodComparison::Change &row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case itemColumn:
            return row.title;
        case previousColumn:
            return ComparisonRows::amount(row.previous, row.currency);
        case currentColumn:
            return ComparisonRows::amount(row.current, row.currency);
        case changeColumn:
            return ComparisonRows::changeText(row);
        }
        break;
    case DetailRole:
        // The kind appears under the title only when the model was built with showsKind; otherwise
        // the title cell has a single line.
        if (column == itemColumn && m_showsKind)
            return ComparisonRows::kindText(row.kind);
        if (column == changeColumn)
            return ComparisonRows::changeNote(row);
        break;
    case Qt::ToolTipRole:
        if (column == itemColumn)
            return row.title;
        break;
    case Qt::TextAlignmentRole:
        // This role answers for every column: the change column aligns right and the others left.
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (column == changeColumn ? Qt::AlignRight : Qt::AlignLeft));
    case IDRole:
        return row.id;
    }
    return {};
}

QVariant ComparisonChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case itemColumn:
        return QStringLiteral("Položka");
    case previousColumn:
        return QStringLiteral("Předtím");
    case currentColumn:
        return QStringLiteral("Teď");
    case changeColumn:
        return QStringLiteral("Změna");
    }
    return {};
}

} // namespace zorvik
