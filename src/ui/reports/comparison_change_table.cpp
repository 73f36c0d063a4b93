/*
 * Shows a list of PeriodComparison::Change rows in a read-only, single-row-selection QTableView
 * backed by ComparisonChangesModel, with a text label in its place when the list is empty. When an
 * OpenAction is given, each title cell is covered by a link widget and a button opens the selected
 * row, so the custom delegate skips painting title text. The selection is remembered as a row ID
 * in m_selectedID, not as a row number, so setChanges can restore it after the model is refilled.
 * showSelection keeps the button's enabled state and the link marks in step with that ID.
 */
#include "ui/reports/comparison_change_table.h"

#include "core/reports/comparison_changes_model.h"
#include "core/reports/comparison_rows.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/reports/report_link_button.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The detail line is drawn at detailSize / bodySize of the table font. Example: a 14-point table
// font gives a 12-point detail, and a 21-point font gives 18.
constexpr qreal bodySize = 14;
constexpr qreal detailSize = 12;

// Draws a cell's text over its second, smaller line in the secondary colour.
class ComparisonCellDelegate final : public QStyledItemDelegate {
public:
    ComparisonCellDelegate(bool skipsTitles, QObject *parent) : QStyledItemDelegate(parent), m_skipsTitles(skipsTitles) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        // Only the row's background and selection; the texts are drawn below.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, view);
        // The link button stands in the title cell.
        if (m_skipsTitles && index.column() == ComparisonChangesModel::itemColumn)
            return;
        // Inset of 8 pixels at the sides and 4 at the top and bottom inside the cell.
        const QRect area = option.rect.adjusted(8, 4, -8, -4);
        // Only the model's horizontal alignment is kept; vertical centring is always applied when
        // drawing.
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        const QString text = index.data().toString();
        const QString detail = index.data(ComparisonChangesModel::DetailRole).toString();
        // The table's font is bound to the text size; the second line is smaller in step.
        const QFont font = option.font;
        QFont small = option.font;
        small.setPointSizeF(font.pointSizeF() * detailSize / bodySize);
        const QFontMetrics metrics(font);
        const QFontMetrics smallMetrics(small);
        // Height of the text block: one line, or both lines plus a 2-pixel gap. Example: metric
        // heights 17 and 15 give 34.
        const int height = metrics.height() + (detail.isEmpty() ? 0 : smallMetrics.height() + 2);
        // The first line sits so the whole block is centred in the inset area, and the detail line
        // follows it.
        QRect line(area.left(), area.center().y() - height / 2 + 1, area.width(), metrics.height());
        painter->save();
        // Selected rows draw both lines in the palette's highlighted-text colour so they stay
        // readable on the selection background.
        const bool selected = option.state & QStyle::State_Selected;
        painter->setFont(font);
        painter->setPen(selected ? option.palette.highlightedText().color() : VessaTheme::text());
        painter->drawText(line, int(alignment) | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, line.width()));
        if (!detail.isEmpty()) {
            line = QRect(area.left(), line.bottom() + 2, area.width(), smallMetrics.height());
            painter->setFont(small);
            painter->setPen(selected ? option.palette.highlightedText().color() : VessaTheme::secondaryText());
            painter->drawText(line, int(alignment) | Qt::AlignVCenter,
                              smallMetrics.elidedText(detail, Qt::ElideRight, line.width()));
        }
        painter->restore();
    }

private:
    // Set when an open action exists, because title cells then carry link widgets.
    bool m_skipsTitles;
};

} // namespace

ComparisonChangeTable::ComparisonChangeTable(bool showsKind, OpenAction open, const QString &identifier,
                                             QWidget *parent)
    : QWidget(parent), m_model(new ComparisonChangesModel(showsKind, this)), m_open(std::move(open))
{
    vessaSetIdentifier(this, identifier);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_empty = vessaLabel(ComparisonRows::emptyTable, 14, VessaTheme::Token::SecondaryText);
    column->addWidget(m_empty);

    m_table = new QTableView;
    vessaSetIdentifier(m_table, identifier + QStringLiteral("-table"));
    m_table->setModel(m_model);
    // The delegate skips title text exactly when an open action was given, which is also when
    // placeTitleLinks puts link widgets in those cells.
    m_table->setItemDelegate(new ComparisonCellDelegate(bool(m_open), m_table));
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setWordWrap(true);
    QHeaderView *header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the title column stretches. The three number columns are fixed, and applySizes sets
    // their widths.
    header->setSectionResizeMode(ComparisonChangesModel::itemColumn, QHeaderView::Stretch);
    for (int c : {ComparisonChangesModel::previousColumn, ComparisonChangesModel::currentColumn,
                  ComparisonChangesModel::changeColumn})
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    VessaTextPreferences::bindFont(m_table, bodySize);
    column->addWidget(m_table);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Ctrl+click on the chosen row empties the selection: no row is chosen then.
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        // Only the first selected row's IDRole is kept. An empty selection clears the stored ID.
        m_selectedID = rows.isEmpty() ? std::nullopt
                                      : std::optional(rows.first().data(ComparisonChangesModel::IDRole).toString());
        showSelection();
    });

    // The open-selected button exists only with an open action. Code below checks m_openSelected
    // for null before using it.
    if (m_open) {
        m_openSelected = new VessaButton(openSelectedTitle);
        m_openSelected->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        vessaSetIdentifier(m_openSelected, QStringLiteral("comparison-category-movements"), openSelectedTitle);
        m_openSelected->setToolTip(openSelectedTitle);
        connect(m_openSelected, &QAbstractButton::clicked, this, [this] {
            // A click with no matching selected row does nothing.
            if (const auto row = ComparisonRows::selectedRow(m_model->rows(), m_selectedID))
                m_open(*row);
        });
        column->addWidget(m_openSelected, 0, Qt::AlignLeft);
    }
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &ComparisonChangeTable::applySizes);
    // Starts from the empty state, which shows the empty label, hides the table and applies the
    // initial sizes.
    setChanges({});
}

const QList<PeriodComparison::Change> &ComparisonChangeTable::changes() const
{
    // Returns a reference to the model's own list, valid until the next setChanges.
    return m_model->rows();
}

void ComparisonChangeTable::setChanges(const QList<PeriodComparison::Change> &changes)
{
    {
        // The reset's own emptying is no choice of the user's; the stored one is put back below.
        const QSignalBlocker blocker(m_table->selectionModel());
        m_model->setRows(changes);
    }
    const bool empty = changes.isEmpty();
    m_empty->setVisible(empty);
    m_table->setVisible(!empty);
    if (m_openSelected)
        m_openSelected->setVisible(!empty);
    // Link widgets are recreated for the new rows before the selection is restored.
    placeTitleLinks();
    // Re-applies the stored ID. If that ID is no longer among the rows, the table stays unselected
    // but m_selectedID keeps the ID.
    setSelectedID(m_selectedID);
    // Sizes are recomputed because the table's fixed height depends on the row count.
    applySizes();
}

// Selects the first row whose ID matches, with signals blocked so the selection handler does not
// run. A null ID, or an ID with no match, leaves nothing selected.
void ComparisonChangeTable::setSelectedID(const std::optional<QString> &id)
{
    m_selectedID = id;
    QItemSelectionModel *selection = m_table->selectionModel();
    const QSignalBlocker blocker(selection);
    selection->clearSelection();
    const QList<PeriodComparison::Change> &rows = m_model->rows();
    for (int row = 0; id && row < rows.size(); ++row) {
        if (rows.at(row).id == *id) {
            // ClearAndSelect together with Rows selects the whole row and drops any other
            // selection.
            selection->select(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
    // Repaints explicitly because the blocked selection signals would otherwise not trigger it.
    m_table->viewport()->update();
    showSelection();
}

// Called after every selection change, whether it comes from the user or from setSelectedID.
void ComparisonChangeTable::showSelection()
{
    if (m_openSelected)
        m_openSelected->setEnabled(ComparisonRows::selectedRow(m_model->rows(), m_selectedID).has_value());
    markSelectedLinks(m_table, ComparisonChangesModel::itemColumn);
}

void ComparisonChangeTable::placeTitleLinks()
{
    if (!m_open)
        return;
    const QList<PeriodComparison::Change> &rows = m_model->rows();
    for (int row = 0; row < rows.size(); ++row) {
        // Copied so the click lambda holds its own change rather than a reference into the model's
        // list.
        const PeriodComparison::Change change = rows.at(row);
        auto *cell = new QWidget;
        auto *lines = new QVBoxLayout(cell);
        lines->setContentsMargins(4, 2, 4, 2);
        lines->setSpacing(0);
        auto *link = new ReportLinkButton(change.title, bodySize, ComparisonRows::openTooltip(change), 2);
        vessaSetIdentifier(link, QStringLiteral("comparison-category-") + change.id, change.title);
        connect(link, &QAbstractButton::clicked, this, [this, change] { m_open(change); });
        lines->addWidget(link, 0, Qt::AlignLeft);
        if (m_model->showsKind()) {
            QLabel *kind = vessaLabel(ComparisonRows::kindText(change.kind), detailSize, VessaTheme::Token::SecondaryText);
            // In line with the link's text, not its hover wash.
            kind->setContentsMargins(4, 0, 0, 0);
            lines->addWidget(kind);
        }
        lines->addStretch(1);
        // The cell widget lies over the title cell, and the delegate leaves that cell's text
        // unpainted.
        m_table->setIndexWidget(m_model->index(row, ComparisonChangesModel::itemColumn), cell);
    }
}

void ComparisonChangeTable::applySizes()
{
    // Every size below is a base size multiplied by the text-size factor. Example: factor 1.25
    // gives rows qRound(62.5) = 63 high and number columns 175, 175 and 188 wide.
    const qreal factor = VessaTextPreferences::shared().factor();
    m_table->verticalHeader()->setDefaultSectionSize(qRound(50 * factor));
    // Header and frame take the 44 points beside the rows.
    m_table->horizontalHeader()->setFixedHeight(qRound(44 * factor) - 2 * m_table->frameWidth());
    // The table gets a fixed height from ComparisonRows::tableHeight for the current row count, so
    // the surrounding layout sizes to the table.
    m_table->setFixedHeight(qRound(ComparisonRows::tableHeight(m_model->rowCount()) * factor));
    m_table->setColumnWidth(ComparisonChangesModel::previousColumn, qRound(140 * factor));
    m_table->setColumnWidth(ComparisonChangesModel::currentColumn, qRound(140 * factor));
    m_table->setColumnWidth(ComparisonChangesModel::changeColumn, qRound(150 * factor));
}

} // namespace zorvik
