/*
 * Hosts the movements table: a QTableView with a themed column header, a row header that can drop
 * its rows at once, and a delegate over MovementTableModel. MovementTable holds the selection as a
 * set of movement IDs, plus the column customization and the sort order. Each is mirrored both
 * ways: setters apply to the view without emitting, and changes made in the view are turned back
 * into IDs, customization or order and emitted. m_applying mutes the header and selection handlers
 * while the code itself moves, resizes or selects. fillWidth gives the counterparty column
 * whatever width is left. MovementTableView turns presses on the delegate's hit areas, tooltips
 * and URL drops onto counterparty cells into the table's signals.
 */
#include "ui/movements/movement_table.h"

#include "core/accounts/vur_sync_service.h"
#include "core/movements/movement_table_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/categories/movement_category_picker.h"
#include "ui/movements/movement_table_delegate.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

namespace zorvik {

namespace {

using Hit = MovementTableDelegate::Hit;

// Clamps to the column's least and greatest width, both scaled by the text factor. With a least of
// 80, a greatest of 300 and a factor of 1.25, the range is 100 to 375, so a drag to 50 gives 100.
int clampedWidth(MovementTableColumn column, int width)
{
    const auto &info = movementTableColumnInfo(column);
    const qreal factor = VessaTextPreferences::shared().factor();
    return std::clamp(width, qCeil(info.minWidth * factor), qFloor(info.maxWidth * factor));
}

// The rows' header, told when to take the model's row count.
class MovementRowHeader : public QHeaderView {
public:
    explicit MovementRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}
    // Rows beyond the model's count now go at once, none of them walked.
    void takeRowCount() { initializeSections(); }
};

} // namespace

MovementTable::MovementTable(MovementBrowser *browser, VurSyncService *sync, QWidget *parent)
    : QWidget(parent), m_sync(sync), m_model(new MovementTableModel(browser, this)),
      m_delegate(new MovementTableDelegate(this)), m_view(new MovementTableView(this))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    vessaSetIdentifier(m_view, QStringLiteral("movement-table"), QStringLiteral("Pohyby"));

    QHeaderView *header = m_view->horizontalHeader();
    // Users may drag columns; sectionMoved turns the new visual order into customization.
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // The last section does not stretch, because fillWidth sizes the counterparty column itself.
    header->setStretchLastSection(false);
    // The header's floor is kept low, so the real limits come from clampedWidth in sectionResized.
    header->setMinimumSectionSize(20);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    VessaTextPreferences::bindFont(header, MovementTableDelegate::secondarySize, QFont::DemiBold);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_cover = vessaSensitive(m_view, false);

    // A new height walks every row the header holds, a million of them for a search over a
    // long history. The model reads no rows while a reset is announced: the header lets go
    // of its rows then, takes the height, and the reset makes every row anew at it. The
    // reset lays the view out.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // When the height is unchanged, the reset keeps the usual path and no rows need to be
        // dropped.
        if (rowHeight() == m_view->verticalHeader()->defaultSectionSize())
            return;
        static_cast<MovementRowHeader *>(m_view->verticalHeader())->takeRowCount();
        setRowHeight();
    });
    // After a reset the rows may differ, so the stored IDs are selected again in the new rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MovementTable::restoreSelection);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MovementTable::takeSelection);
    connect(header, &QHeaderView::sectionClicked, this, &MovementTable::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &MovementTable::sectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &MovementTable::sectionMoved);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint &pos) { showHeaderMenu(header->mapToGlobal(pos)); });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        showContextMenu(m_view->rowAt(pos.y()), m_view->viewport()->mapToGlobal(pos));
    });
    // A new text size rescales the column widths and the row height together.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        applyCustomization();
        applyRowHeight();
    });
    // The view paints the selected rows' background itself; a soft tint keeps the
    // coloured amounts and links readable on it.
    const auto tintSelection = [this] {
        QPalette palette = m_view->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Highlight, VessaTheme::withOpacity(VessaTheme::brand(), 0.18));
        m_view->setPalette(palette);
        m_view->viewport()->update();
    };
    tintSelection();
    // The viewport is the context, so the tint stops following theme changes once the viewport is
    // gone.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, m_view->viewport(), tintSelection);
    if (sync) {
        const auto takeCategories = [this] {
            m_model->setCategories(m_sync->categories());
            // Category cells can be changed only while the local store is available. Without a
            // sync service they are always disabled.
            m_delegate->setCategoryEnabled(m_sync->localStoreAvailable());
            m_view->viewport()->update();
        };
        connect(sync, &VurSyncService::categoriesChanged, this, takeCategories);
        connect(sync, &VurSyncService::localStoreAvailableChanged, this, takeCategories);
        takeCategories();
    } else {
        m_delegate->setCategoryEnabled(false);
    }
    applyCustomization();
    applyRowHeight();
    // Applies the initial sort order to the header, hiding the indicator if the order is empty.
    setSortOrder(m_sortOrder);
}

QTableView *MovementTable::view() const
{
    return m_view;
}

QString MovementTable::idAt(int row) const
{
    // Rows out of range, such as -1 from rowAt below the last row, give an empty ID.
    return row >= 0 && row < m_model->rowCount() ? m_model->rows().id(row) : QString();
}

void MovementTable::setSelection(const QSet<QString> &ids)
{
    if (ids == m_selection)
        return;
    m_selection = ids;
    restoreSelection();
}

void MovementTable::restoreSelection()
{
    QItemSelection selection;
    const int last = m_model->columnCount() - 1;
    // rowRanges groups the selected IDs into runs of adjacent rows. Selected rows 3, 4, 5 and 9
    // give two ranges, each spanning every column.
    for (const auto &[first, end] : MovementTableCells::rowRanges(m_model->rows(), m_selection))
        selection.append(QItemSelectionRange(m_model->index(first, 0), m_model->index(end, last)));
    // The flag makes takeSelection ignore the selectionChanged that select emits, so a restore is
    // never reported back as a user change.
    m_applying = true;
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_applying = false;
}

void MovementTable::takeSelection()
{
    if (m_applying)
        return;
    QList<std::pair<int, int>> ranges;
    // Only the row span of each range matters, because whole rows are selected.
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection())
        ranges.append({range.top(), range.bottom()});
    QSet<QString> ids = m_model->ids(ranges);
    // Nothing is emitted when the IDs found match the stored set.
    if (ids == m_selection)
        return;
    m_selection = std::move(ids);
    Q_EMIT selectionChanged(m_selection);
}

void MovementTable::setSortOrder(const MovementSortOrder &order)
{
    m_sortOrder = order;
    QHeaderView *header = m_view->horizontalHeader();
    header->setSortIndicatorShown(!order.isEmpty());
    if (order.isEmpty())
        return;
    // The indicator goes on the column that sorts by the order's first key.
    header->setSortIndicator(MovementTableModel::section(movementTableColumnSortingBy(order.first().key)),
                             order.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void MovementTable::headerClicked(int section)
{
    const auto key = movementTableColumnInfo(MovementTableModel::column(section)).sortKey;
    if (!key) {
        setSortOrder(m_sortOrder); // the header moved its indicator on its own
        return;
    }
    // A sortable column yields the next order from the current one, which is then emitted.
    setSortOrder(movementSortOrderAfterHeaderClick(m_sortOrder, *key));
    Q_EMIT sortOrderChanged(m_sortOrder);
}

void MovementTable::setCustomization(const MovementColumnCustomization &customization)
{
    if (customization == m_customization)
        return;
    // Unlike changeCustomization, this applies the customization without emitting it back.
    m_customization = customization;
    applyCustomization();
}

void MovementTable::changeCustomization(const MovementColumnCustomization &customization)
{
    if (customization == m_customization)
        return;
    m_customization = customization;
    applyCustomization();
    Q_EMIT customizationChanged(m_customization);
}

void MovementTable::applyCustomization()
{
    QHeaderView *header = m_view->horizontalHeader();
    const qreal factor = VessaTextPreferences::shared().factor();
    // While the flag is set, sectionResized and sectionMoved ignore the header signals these
    // changes raise.
    m_applying = true;
    for (MovementTableColumn column : allMovementTableColumns) {
        const int section = MovementTableModel::section(column);
        header->setSectionHidden(section, !m_customization.isVisible(column));
        header->resizeSection(section, m_customization.width(column, factor));
    }
    const QList<MovementTableColumn> order = m_customization.order();
    // Columns are placed left to right. For order c, a, b on a header showing a, b, c: c moves
    // from 2 to 0, after which a and b are already in place.
    for (int visual = 0; visual < order.size(); ++visual) {
        const int from = header->visualIndex(MovementTableModel::section(order[visual]));
        if (from != visual)
            header->moveSection(from, visual);
    }
    m_applying = false;
    // Customized widths can leave a gap or an overflow, so the counterparty column is sized again.
    fillWidth();
}

void MovementTable::fillWidth()
{
    QHeaderView *header = m_view->horizontalHeader();
    const int filled = MovementTableModel::section(MovementTableColumn::counterparty);
    // With counterparty hidden, nothing absorbs the leftover width and the other columns keep
    // their customized widths.
    if (header->isSectionHidden(filled))
        return;
    const qreal factor = VessaTextPreferences::shared().factor();
    const auto least = [factor](MovementTableColumn column) {
        return qCeil(movementTableColumnInfo(column).minWidth * factor);
    };
    // The other columns keep their widths and the counterparty takes the rest, down to its
    // least. When even that does not fit (large text), the others give way in proportion
    // down to their least too, so the table does not scroll sideways.
    struct Other {
        int section;
        int width;
        int spare;
    };
    QList<Other> others;
    int wanted = 0;
    int spare = 0;
    // Collects each visible column other than counterparty with its customized width and how far
    // it could shrink. Example: room 800, counterparty least 200, A at 300 with least 100 (spare
    // 200), B at 400 with least 200 (spare 200). Then wanted is 700, spare is 400, and shortfall
    // is 200 + 700 - 800 = 100.
    for (int section = 0; section < header->count(); ++section) {
        if (section == filled || header->isSectionHidden(section))
            continue;
        const MovementTableColumn column = MovementTableModel::column(section);
        const int width = m_customization.width(column, factor);
        // The documents column keeps its width: its short text ("Bez dokladu") is the
        // whole of what it says.
        const bool keeps = column == MovementTableColumn::documents;
        others.append({section, width, keeps ? 0 : std::max(0, width - least(column))});
        wanted += width;
        spare += others.last().spare;
    }
    const int room = m_view->viewport()->width();
    const int counterpartyLeast = least(MovementTableColumn::counterparty);
    // The shortfall is clamped to the total spare, so no column is asked to go below its least.
    const int shortfall = std::clamp(counterpartyLeast + wanted - room, 0, spare);
    QList<int> gives;
    int given = 0;
    for (const Other &other : others) {
        // Each column gives in proportion to its spare: in the example, 100 × 200 / 400 = 50 each.
        // The 64-bit product avoids overflow, and max(spare, 1) avoids dividing by zero.
        gives.append(int(qint64(shortfall) * other.spare / std::max(spare, 1)));
        given += gives.last();
    }
    // What rounding left, a pixel each from columns that still have room to give.
    for (qsizetype i = 0; given < shortfall; i = (i + 1) % others.size()) {
        if (gives[i] < others[i].spare) {
            ++gives[i];
            ++given;
        }
    }
    // Restores the caller's flag afterwards, because fillWidth runs from several paths.
    const bool applying = m_applying;
    m_applying = true;
    int used = 0;
    for (qsizetype i = 0; i < others.size(); ++i) {
        const int width = others[i].width - gives[i];
        used += width;
        // Resizing only on a real difference avoids extra sectionResized signals and repaints.
        if (header->sectionSize(others[i].section) != width)
            header->resizeSection(others[i].section, width);
    }
    // In the example, A becomes 250 and B 350, so used is 600 and counterparty gets 200.
    // Counterparty never goes below its least, so the table scrolls sideways once even the least
    // widths exceed the room.
    const int width = std::max(counterpartyLeast, room - used);
    if (header->sectionSize(filled) != width)
        header->resizeSection(filled, width);
    m_applying = applying;
}

void MovementTable::sectionResized(int section, int, int newSize)
{
    if (m_applying)
        return;
    const MovementTableColumn column = MovementTableModel::column(section);
    const int width = clampedWidth(column, newSize);
    // A width outside the range is written back under the flag, so this handler does not run again
    // for it.
    if (width != newSize) {
        m_applying = true;
        m_view->horizontalHeader()->resizeSection(section, width);
        m_applying = false;
    }
    MovementColumnCustomization changed = m_customization;
    changed.setWidth(column, width);
    // The clamped width is stored and emitted, and the remaining width is then given to
    // counterparty.
    changeCustomization(changed);
    fillWidth();
}

void MovementTable::sectionMoved()
{
    if (m_applying)
        return;
    QList<MovementTableColumn> order;
    // Reads the full visual order, hidden columns included, from the header's logical index at
    // each position.
    for (int visual = 0; visual < movementTableColumnCount; ++visual)
        order.append(MovementTableModel::column(m_view->horizontalHeader()->logicalIndex(visual)));
    MovementColumnCustomization changed = m_customization;
    changed.setOrder(order);
    changeCustomization(changed);
}

MovementTableDensity MovementTable::density() const
{
    return m_model->density();
}

void MovementTable::setDensity(MovementTableDensity density)
{
    m_model->setDensity(density);
    // Density changes the row height, so the rows are laid out again.
    applyRowHeight();
}

int MovementTable::rowHeight() const
{
    // The height depends on the density and on whether a search is active.
    return m_delegate->rowHeight(m_model->density(), m_model->searchActive());
}

bool MovementTable::setRowHeight()
{
    QHeaderView *rows = m_view->verticalHeader();
    const int height = rowHeight();
    // Setting the size walks every row, even when it stays: rows come and go with each
    // filter, and new ones take the default size anyway.
    if (rows->minimumSectionSize() == 1 && rows->defaultSectionSize() == height)
        return false;
    // The header would tell the view of each row it resizes, a signal a row: a million of
    // them for a search over a long history. Every row takes the one height, so the view
    // is laid out once instead.
    const QSignalBlocker quiet(rows);
    // A floor of 1 lets the default size go below the header's usual minimum. The function returns
    // true only when it changed something.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(height);
    return true;
}

void MovementTable::applyRowHeight()
{
    // The view is laid out once, and only when the height actually changed.
    if (setRowHeight())
        m_view->doItemsLayout();
}

QMenu *MovementTable::showContextMenu(int row, const QPoint &globalPos)
{
    const QString clicked = idAt(row);
    // The targets come from the clicked row, if there is one, together with the current selection.
    const QSet<QString> targets =
        MovementTableCells::menuTargets(clicked.isEmpty() ? std::nullopt : std::optional(clicked), m_selection);
    const auto items = MovementTableCells::menu(targets);
    if (items.isEmpty())
        return nullptr;
    // Every action in the menu is sent with the first ID this set yields.
    const QString id = *targets.constBegin();
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so nothing else needs to keep it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("movement-context-menu"));
    for (const auto &item : items) {
        connect(menu->addAction(item.title), &QAction::triggered, this, [this, id, action = item.action] {
            switch (action) {
            case MovementTableCells::Action::open: Q_EMIT open(id); break;
            case MovementTableCells::Action::showCounterparty: Q_EMIT showCounterparty(id); break;
            case MovementTableCells::Action::openDocuments: Q_EMIT openDocuments(id); break;
            case MovementTableCells::Action::createRule: Q_EMIT createRule(id); break;
            }
        });
    }
    menu->popup(globalPos);
    return menu;
}

QMenu *MovementTable::showHeaderMenu(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("movement-header-menu"));
    // Each optional column gets a checkable entry; toggling it changes the customization and emits
    // the change.
    for (const MovementTableOptionColumn &option : movementTableOptionColumns()) {
        QAction *action = menu->addAction(movementTableColumnInfo(option.column).title);
        action->setCheckable(true);
        action->setChecked(m_customization.isVisible(option.column));
        connect(action, &QAction::toggled, this, [this, column = option.column](bool on) {
            MovementColumnCustomization changed = m_customization;
            changed.setToggle(column, on);
            changeCustomization(changed);
        });
    }
    menu->popup(globalPos);
    return menu;
}

void MovementTable::primaryAction(int row)
{
    const QString clicked = idAt(row);
    if (clicked.isEmpty())
        return;
    // A double-click opens only the target that primaryTarget picks from the clicked row and the
    // selection.
    if (const auto target = MovementTableCells::primaryTarget(MovementTableCells::menuTargets(clicked, m_selection)))
        Q_EMIT open(*target);
}

MovementTableHeader::MovementTableHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Repaints on theme changes, because paintSection reads theme colours.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, viewport(), [this] { viewport()->update(); });
}

QSize MovementTableHeader::sizeHint() const
{
    // The height is the font's line height plus 12 pixels.
    return {QHeaderView::sizeHint().width(), QFontMetrics(font()).height() + 12};
}

void MovementTableHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Painted here so the header follows the theme like the cells; titles line up with
    // the cell texts below them.
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Base));
    painter->setPen(VessaTheme::border());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // A bottom rule, plus a divider on the right edge inset 5 pixels from the top and bottom.
    painter->drawLine(rect.topRight() + QPoint(0, 5), rect.bottomRight() - QPoint(0, 5));
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // The sorted column reserves 12 pixels on the right for the arrow.
    const int arrow = sorted ? 12 : 0;
    const QRect text = rect.adjusted(MovementTableDelegate::padding, 0, -MovementTableDelegate::padding - arrow, 0);
    // An alignment of 0 from the model falls back to left alignment.
    const auto alignment = Qt::Alignment(model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    const QString title = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    painter->setFont(font());
    painter->setPen(VessaTheme::secondaryText());
    painter->drawText(text, (alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter,
                      QFontMetrics(font()).elidedText(title, Qt::ElideRight, text.width()));
    if (sorted) {
        const QPointF centre(rect.right() - MovementTableDelegate::padding - 4, rect.center().y());
        // With flip set to 1 (descending), the base sits 2 above the centre and the tip 2.5 below,
        // so the arrow points down; ascending points up.
        const qreal flip = sortIndicatorOrder() == Qt::DescendingOrder ? 1 : -1;
        QPainterPath triangle;
        triangle.moveTo(centre + QPointF(-4, -2 * flip));
        triangle.lineTo(centre + QPointF(4, -2 * flip));
        triangle.lineTo(centre + QPointF(0, 2.5 * flip));
        triangle.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, VessaTheme::secondaryText());
    }
    painter->restore();
}

MovementTableView::MovementTableView(MovementTable *table) : QTableView(table), m_table(table)
{
    setHorizontalHeader(new MovementTableHeader(this));
    // The row header must be a MovementRowHeader for the cast in MovementTable's reset handler.
    setVerticalHeader(new MovementRowHeader(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setSortingEnabled(false);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // The rows are hidden and fixed, so only the default section size sets their height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void MovementTableView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A plain left press on a link or the category pop-up records the cell and skips the base
    // class, so the selection stays as it was.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier
        && m_table->m_delegate->hit(visualRect(index), index, pos) != Hit::none) {
        // A link or the pop-up acts on release and leaves the selection alone.
        m_pressed = index;
        event->accept();
        return;
    }
    m_pressed = QPersistentModelIndex();
    QTableView::mousePressEvent(event);
}

void MovementTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed.isValid()) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const QModelIndex pressed = m_pressed;
    m_pressed = QPersistentModelIndex();
    // Acts only when the release lands in the pressed cell. The hit is checked again at the
    // release point, so releasing off the link does nothing.
    if (index == pressed)
        act(index, pos);
    event->accept();
}

void MovementTableView::act(const QModelIndex &index, const QPoint &pos)
{
    const QString id = m_table->idAt(index.row());
    switch (m_table->m_delegate->hit(visualRect(index), index, pos)) {
    case Hit::counterparty: Q_EMIT m_table->showCounterparty(id); break;
    // A note falls through to opening the documents.
    case Hit::note:
    case Hit::documents: Q_EMIT m_table->openDocuments(id); break;
    case Hit::category:
        // The category menu opens under the cell's bottom-left corner; if no menu is returned,
        // nothing happens.
        if (QMenu *menu = movementCategoryMenu(m_table->m_model->rows().movement(index.row()), m_table->m_sync, this))
            menu->popup(viewport()->mapToGlobal(visualRect(index).bottomLeft()));
        break;
    case Hit::none: break;
    }
}

void MovementTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A double-click on a hit area, outside any cell, or with another button is swallowed, so it
    // does not open the movement.
    if (event->button() != Qt::LeftButton || !index.isValid()
        || m_table->m_delegate->hit(visualRect(index), index, pos) != Hit::none) {
        event->accept();
        return;
    }
    m_table->primaryAction(index.row());
    event->accept();
}

void MovementTableView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool acts = m_table->m_delegate->hit(visualRect(index), index, pos) != Hit::none;
    // The pointing hand marks areas that act on a click.
    viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

bool MovementTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // The base class handles the resize first, so fillWidth reads the viewport's new width.
        const bool handled = QTableView::viewportEvent(event);
        m_table->fillWidth();
        return handled;
    }
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = m_table->m_delegate->toolTip(visualRect(index), index, help->pos());
    // An empty tooltip shows nothing, not the last one.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    return true;
}

QString MovementTableView::dropTarget(const QPoint &pos, const QMimeData *mime) const
{
    const QModelIndex index = indexAt(pos);
    // Only counterparty cells accept a drop, and only when it carries at least one URL.
    if (!index.isValid() || MovementTableModel::column(index.column()) != MovementTableColumn::counterparty)
        return {};
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return {};
    return m_table->idAt(index.row());
}

void MovementTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted anywhere so the drag keeps reporting its moves; each move decides.
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MovementTableView::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropTarget(event->position().toPoint(), event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void MovementTableView::dropEvent(QDropEvent *event)
{
    const QString id = dropTarget(event->position().toPoint(), event->mimeData());
    if (id.isEmpty()) {
        event->ignore();
        return;
    }
    // The URLs are passed on with the movement ID; the table only emits attach and does nothing
    // with the files itself.
    Q_EMIT m_table->attach(id, event->mimeData()->urls());
    event->acceptProposedAction();
}

} // namespace zorvik
