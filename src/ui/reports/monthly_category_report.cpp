/*
 * Shows the month's category totals as a table inside a report card, with an empty label when
 * there are none. Each name cell carries a link button that opens that category's movements. A
 * separate button opens the movements of the selected row. Both go through open, which builds a
 * movement filter from the row, the stored interval and now, and passes the active account when
 * there is one. The selected ID is kept apart from the view's selection, so it survives setRows.
 * setRows replaces the model's rows and rebuilds the name links only when the rows differ, then
 * applies the stored ID again.
 */
#include "ui/reports/monthly_category_report.h"

#include "core/accounts/vur_account_registry.h"
#include "core/reports/monthly_report_screen_model.h"
#include "core/reports/monthly_report_table_models.h"
#include "core/shell/dashboard_navigation.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/reports/report_card.h"
#include "ui/reports/report_link_button.h"
#include "ui/reports/report_table.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The name cell holds its link button; only the row's background and selection are drawn there.
class NameBehindLinkDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Columns other than the name column paint normally.
        if (index.column() != MonthlyCategoryTableModel::nameColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        // Only the panel primitive is drawn for the name cell, so its background and selection
        // show behind the link widget and no text is drawn twice.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, view);
    }
};

} // namespace

MonthlyCategoryReport::MonthlyCategoryReport(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_model(new MonthlyCategoryTableModel(this)), m_card(new VessaCard)
{
    QVBoxLayout *column = fillWithCard(this, m_card, QStringLiteral("Kategorie"), QStringLiteral("report-categories"));
    m_empty = vessaLabel(emptyText, 14, VessaTheme::Token::SecondaryText);
    column->addWidget(m_empty);

    m_filled = new QWidget;
    auto *filled = new QVBoxLayout(m_filled);
    filled->setContentsMargins(0, 0, 0, 0);
    filled->setSpacing(int(VessaCard::spacing));
    filled->addWidget(vessaLabel(QStringLiteral("Kliknutím na kategorii otevřeš pohyby za stejné období, typ a měnu."),
                                 12, VessaTheme::Token::SecondaryText));
    m_table = new QTableView;
    vessaSetIdentifier(m_table, QStringLiteral("report-categories-table"), QStringLiteral("Kategorie"));
    m_table->setModel(m_model);
    styleReportTable(m_table, true);
    m_table->setItemDelegate(new NameBehindLinkDelegate(m_table));
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(MonthlyCategoryTableModel::nameColumn, QHeaderView::Stretch);
    // The kind, count and amount columns are fixed; applySizes sets their scaled widths, and the
    // name column stretches over the rest.
    for (int c : {MonthlyCategoryTableModel::kindColumn, MonthlyCategoryTableModel::countColumn,
                  MonthlyCategoryTableModel::amountColumn})
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    filled->addWidget(m_table);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Ctrl+click on the chosen row empties the selection: no row is chosen then.
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        // The first selected row's ID becomes the stored selection, read through the model's
        // IDRole.
        m_selectedID = rows.isEmpty() ? std::nullopt
                                      : std::optional(rows.first().data(MonthlyCategoryTableModel::IDRole).toString());
        showSelection();
    });

    m_openSelected = new VessaButton(openSelectedTitle);
    m_openSelected->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_openSelected, QStringLiteral("report-category-movements"), openSelectedTitle);
    connect(m_openSelected, &QAbstractButton::clicked, this, [this] {
        // The button opens the row found for the stored ID among the current rows; with no match
        // it does nothing.
        if (const auto row = MonthlyReportScreenModel::selectedRow(m_model->rows(), m_selectedID))
            open(*row);
    });
    filled->addWidget(m_openSelected, 0, Qt::AlignLeft);
    column->addWidget(m_filled);

    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &MonthlyCategoryReport::applySizes);
    // Starting with no rows shows the empty label and applies the initial sizes.
    setRows({}, {}, Instant());
}

void MonthlyCategoryReport::setRows(const QList<MonthlyReport::CategoryTotal> &rows, const DateInterval &interval,
                                    Instant now)
{
    m_interval = interval;
    m_now = now;
    // placeNameLinks runs only after a real change, so setting equal rows keeps the existing link
    // widgets.
    if (rows != m_model->rows()) {
        {
            // The reset's own emptying is no choice of the user's; the stored one is put back below.
            const QSignalBlocker blocker(m_table->selectionModel());
            m_model->setRows(rows);
        }
        placeNameLinks();
    }
    m_empty->setVisible(rows.isEmpty());
    m_filled->setVisible(!rows.isEmpty());
    // The stored ID is applied again after any change of rows. If its row is gone, the view shows
    // no selection, the ID is kept, and showSelection disables the open button.
    setSelectedID(m_selectedID);
    applySizes();
}

void MonthlyCategoryReport::setSelectedID(const std::optional<QString> &id)
{
    m_selectedID = id;
    QItemSelectionModel *selection = m_table->selectionModel();
    // Signals are blocked so that the selection handler does not overwrite m_selectedID with the
    // view's intermediate state.
    const QSignalBlocker blocker(selection);
    selection->clearSelection();
    const QList<MonthlyReport::CategoryTotal> &rows = m_model->rows();
    // With no ID the loop never runs and the view stays unselected. Otherwise the first row with
    // that ID is selected as a whole row.
    for (int row = 0; id && row < rows.size(); ++row) {
        if (rows.at(row).id() == *id) {
            selection->select(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
    // The viewport is repainted so the name cells' delegate backgrounds follow the new selection.
    m_table->viewport()->update();
    showSelection();
}

void MonthlyCategoryReport::showSelection()
{
    m_openSelected->setEnabled(MonthlyReportScreenModel::selectedRow(m_model->rows(), m_selectedID).has_value());
    markSelectedLinks(m_table, MonthlyCategoryTableModel::nameColumn);
}

void MonthlyCategoryReport::placeNameLinks()
{
    const QList<MonthlyReport::CategoryTotal> &rows = m_model->rows();
    for (int row = 0; row < rows.size(); ++row) {
        // The total is copied so each link's click handler keeps the data of the row it was made
        // for.
        const MonthlyReport::CategoryTotal total = rows.at(row);
        const QModelIndex index = m_model->index(row, MonthlyCategoryTableModel::nameColumn);
        auto *cell = new QWidget;
        auto *line = new QVBoxLayout(cell);
        line->setContentsMargins(4, 0, 4, 0);
        // The link's tooltip is taken from the model's ToolTipRole for the name cell.
        auto *link = new ReportLinkButton(total.name, 14, index.data(Qt::ToolTipRole).toString());
        vessaSetIdentifier(link, QStringLiteral("report-category-") + total.id(), total.name);
        connect(link, &QAbstractButton::clicked, this, [this, total] { open(total); });
        line->addWidget(link, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setIndexWidget(index, cell);
    }
}

void MonthlyCategoryReport::applySizes()
{
    // The table height comes from the row count, and the fixed columns scale with the text, so a
    // factor of 1.25 makes the amount column qRound(160 × 1.25) = 200 pixels wide.
    sizeReportTable(m_table, MonthlyReportScreenModel::categoryTableHeight(m_model->rowCount()));
    const qreal factor = VessaTextPreferences::shared().factor();
    m_table->setColumnWidth(MonthlyCategoryTableModel::kindColumn, qRound(80 * factor));
    m_table->setColumnWidth(MonthlyCategoryTableModel::countColumn, qRound(60 * factor));
    m_table->setColumnWidth(MonthlyCategoryTableModel::amountColumn, qRound(160 * factor));
}

void MonthlyCategoryReport::open(const MonthlyReport::CategoryTotal &row)
{
    DashboardNavigation *navigation = m_environment.navigation;
    // Without navigation nothing opens.
    if (!navigation)
        return;
    // The account ID stays empty unless a registry exists and has an active account.
    std::optional<QUuid> accountID;
    if (VurAccountRegistry *registry = m_environment.accountRegistry()) {
        if (const auto active = registry->active())
            accountID = active->id;
    }
    // The filter uses the interval and now stored by the last setRows.
    navigation->showMovements(MonthlyReportScreenModel::movementFilter(row, m_interval, m_now), accountID);
}

} // namespace zorvik
