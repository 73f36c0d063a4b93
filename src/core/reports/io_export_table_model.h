#pragma once

#include <QAbstractTableModel>

namespace zorvik {

class IOExportScreenModel;

// The export preview: every row of the period, switched-off ones too, with the switch as
// a check state in the first column. No sorting, no selection.
class IOExportTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { SwitchColumn, DateColumn, SupplierColumn, AmountColumn, CZKColumn, ColumnCount };
    // Under the first line of a two-line cell: is it shown in the warning colour.
    static constexpr int WarningRole = Qt::UserRole + 1;

    explicit IOExportTableModel(IOExportScreenModel *model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reset();
    void switchesChanged();

    IOExportScreenModel *m_model;
};

} // namespace zorvik
