/*
 * Serves a batch's changes as a flat three-column table: the movement title, then the before and
 * after assignment texts. The constructor copies the changes and the batch's category snapshot, so
 * the table stays fixed even if the batch is altered later. Each cell is built in data only when a
 * view asks for it.
 */
#include "core/categories/category_batch_changes_model.h"

#include "core/categories/category_batch_texts.h"

namespace zorvik {

CategoryBatchChangesModel::CategoryBatchChangesModel(const CategoryBatch &batch, QObject *parent)
    : QAbstractTableModel(parent)
    , m_changes(batch.changes)
    , m_categories(batch.expectedCategories)
{
}

int CategoryBatchChangesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table, so only the invisible root has children.
    return parent.isValid() ? 0 : int(m_changes.size());
}

int CategoryBatchChangesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CategoryBatchChangesModel::data(const QModelIndex &index, int role) const
{
    // Guards against rows beyond the copied list.
    if (!index.isValid() || index.row() >= m_changes.size())
        return {};
    const CategoryBatch::Change &change = m_changes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return change.row.title();
        case 1:
            return CategoryBatchTexts::assignmentText(change.before, m_categories);
        default:
            return CategoryBatchTexts::assignmentText(change.after, m_categories);
        }
    case Qt::ToolTipRole:
        // Only the title column carries a tooltip and the date-and-amount detail.
        return index.column() == 0 ? QVariant(change.row.title()) : QVariant();
    case DetailRole:
        return index.column() == 0 ? QVariant(CategoryBatchTexts::movementDetail(change.row)) : QVariant();
    default:
        return {};
    }
}

QVariant CategoryBatchChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Pohyb");
    case 1:
        return QStringLiteral("Původní");
    default:
        return QStringLiteral("Nová");
    }
}

} // namespace zorvik
