/*
 * Presents the screen model's rows as a Qt table of five columns, with a checkbox column for
 * inclusion. It keeps no rows of its own: each call reads IOExportScreenModel::rows(). It resets
 * fully on rowsChanged and repaints only the checkbox column on selectionChanged. A checkbox edit
 * goes back through setIncluded, so the screen model's exclusion set stays the only record of the
 * selection.
 */
#include "core/reports/io_export_table_model.h"

#include "core/reports/io_export_screen_model.h"
#include "foundation/money_format.h"

#include <QRegularExpression>

namespace zorvik {

namespace {

// The supplier is the first of a cell's two lines: a line break of its own would push the
// second line out of the row.
QString oneLine(const QString &text)
{
    // Any run of CR, LF, line separator and paragraph separator becomes one space. The pattern is
    // static, so it is built only once.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

} // namespace

// The screen model is kept as a raw pointer and read in every call, so it must outlive this table.
IOExportTableModel::IOExportTableModel(IOExportScreenModel *model, QObject *parent)
    : QAbstractTableModel(parent), m_model(model)
{
    // rowsChanged can change the row count, so it needs a full reset. selectionChanged only
    // changes checkbox states.
    connect(model, &IOExportScreenModel::rowsChanged, this, &IOExportTableModel::reset);
    connect(model, &IOExportScreenModel::selectionChanged, this, &IOExportTableModel::switchesChanged);
}

int IOExportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_model->rows().size());
}

int IOExportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant IOExportTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The at() call is in range because checkIndex above passed and rowCount reads the same list.
    const IOExportRow &row = m_model->rows().at(index.row());
    switch (index.column()) {
    case SwitchColumn:
        if (role == Qt::CheckStateRole)
            return m_model->isIncluded(row.vurID) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Zahrnout řádek ") + row.date;
        return {};
    case DateColumn:
        if (role == Qt::DisplayRole)
            return row.date;
        return {};
    case SupplierColumn: {
        // The cell has two lines: the supplier, or a placeholder when it is empty, then "kandidát"
        // or the category. " · příjem" is appended when signedAmount is positive, so a row with
        // signedAmount +20 and category X reads "X · příjem" on its second line.
        const QString supplier = row.supplier.isEmpty() ? QStringLiteral("Bez názvu") : oneLine(row.supplier);
        QString detail = row.candidate ? QStringLiteral("kandidát") : row.category;
        if (row.signedAmount.signum() > 0)
            detail += QStringLiteral(" · příjem");
        if (role == Qt::DisplayRole)
            return supplier + QLatin1Char('\n') + detail;
        // The tooltip gives the raw supplier, line breaks included.
        if (role == Qt::ToolTipRole)
            return row.supplier;
        // Only candidates answer true under WarningRole.
        if (role == WarningRole)
            return row.candidate;
        return {};
    }
    case AmountColumn:
        if (role == Qt::DisplayRole)
            return formatMoney(row.amount, row.currency);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case CZKColumn:
        // Two lines: the CZK amount, or a placeholder when the rate is missing, then the rate
        // date, or a dash.
        if (role == Qt::DisplayRole)
            return (row.amountCZK ? formatMoney(*row.amountCZK, QStringLiteral("CZK")) : QStringLiteral("kurz chybí"))
                 + QLatin1Char('\n') + row.cnbRateDate.value_or(QStringLiteral("—"));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole) {
            if (!row.cnbRate)
                return QStringLiteral("Chybí ověřený kurz pro den pohybu");
            return QStringLiteral("Kurz %1 Kč za %2 %3")
                .arg(row.cnbRate->toString())
                .arg(row.cnbAmount.value_or(1))
                .arg(row.currency);
        }
        return {};
    default:
        return {};
    }
}

bool IOExportTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != SwitchColumn || role != Qt::CheckStateRole)
        return false;
    // The view learns of the change through selectionChanged and switchesChanged, not through a
    // dataChanged emitted here.
    m_model->setIncluded(m_model->rows().at(index.row()).vurID, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags IOExportTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only the switch column is user-checkable. No cell is selectable or editable.
    if (index.column() == SwitchColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled;
}

QVariant IOExportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get nothing here, unlike the other tables, which fall back
    // to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SwitchColumn: return QStringLiteral("Výběr");
    case DateColumn: return QStringLiteral("Datum");
    case SupplierColumn: return QStringLiteral("Dodavatel");
    case AmountColumn: return QStringLiteral("Částka");
    case CZKColumn: return QStringLiteral("CZK / kurz");
    default: return {};
    }
}

void IOExportTableModel::reset()
{
    // The rows already changed in the screen model, so an empty begin/end pair is enough to make
    // views re-read everything.
    beginResetModel();
    endResetModel();
}

void IOExportTableModel::switchesChanged()
{
    // With no rows there is no valid index range to report.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, SwitchColumn), index(rowCount() - 1, SwitchColumn), {Qt::CheckStateRole});
}

} // namespace zorvik
