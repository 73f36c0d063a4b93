#pragma once

#include "core/reports/period_comparison.h"

#include <QAbstractTableModel>

namespace zorvik {

// The rows of one comparison table in the order the comparison gives them; never sorted.
// Cells of two lines carry the second one in `DetailRole`.
class ComparisonChangesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { itemColumn, previousColumn, currentColumn, changeColumn, columnCount_ };
    enum Role { DetailRole = Qt::UserRole + 1, IDRole };

    explicit ComparisonChangesModel(bool showsKind, QObject *parent = nullptr);

    const QList<PeriodComparison::Change> &rows() const { return m_rows; }
    // Resets the model, so views drop their selection.
    void setRows(const QList<PeriodComparison::Change> &rows);
    bool showsKind() const { return m_showsKind; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<PeriodComparison::Change> m_rows;
    bool m_showsKind;
};

} // namespace zorvik
