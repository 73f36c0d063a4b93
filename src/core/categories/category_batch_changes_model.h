#pragma once

#include "core/categories/category_batch.h"

#include <QAbstractTableModel>

namespace zorvik {

// The batch's changes as "Pohyb", "Původní" and "Nová"; names come from the batch's own
// category snapshot. Answers per row on demand, so a huge batch costs nothing up front.
class CategoryBatchChangesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role { DetailRole = Qt::UserRole + 1 };

    CategoryBatchChangesModel(const CategoryBatch &batch, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<CategoryBatch::Change> m_changes;
    QList<CategoryValue> m_categories;
};

} // namespace zorvik
