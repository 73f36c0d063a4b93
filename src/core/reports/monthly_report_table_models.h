#pragma once

#include "core/reports/monthly_report.h"

#include <QAbstractTableModel>

namespace zorvik {

// The category rows of a monthly report in the report's order; never sorted.
class MonthlyCategoryTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { nameColumn, kindColumn, countColumn, amountColumn, columnCount_ };
    enum Role { IDRole = Qt::UserRole + 1 };

    explicit MonthlyCategoryTableModel(QObject *parent = nullptr);

    const QList<MonthlyReport::CategoryTotal> &rows() const { return m_rows; }
    // Resets the model, so views drop their selection.
    void setRows(const QList<MonthlyReport::CategoryTotal> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<MonthlyReport::CategoryTotal> m_rows;
};

// The services paid in a monthly report, in the report's order; never sorted.
class MonthlyServicesTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { titleColumn, statusColumn, paidColumn, columnCount_ };

    explicit MonthlyServicesTableModel(QObject *parent = nullptr);

    const QList<MonthlyReport::PaidService> &rows() const { return m_rows; }
    void setRows(const QList<MonthlyReport::PaidService> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<MonthlyReport::PaidService> m_rows;
};

} // namespace zorvik
