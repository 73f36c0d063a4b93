/*
 * Builds the sidebar column and keeps its navigation list in step with the stored sidebar
 * preferences and the navigation's selection. The constructor lays out a fixed header, a scrolling
 * list, a settings entry with a favourites menu, and a footnote. The list widget is thrown away
 * and rebuilt whole by rebuildList whenever favourites or group expansion change. Row clicks and
 * arrow keys only write the navigation's selection; the selectionChanged handler then updates the
 * settings entry, hands the selection to the preferences' reveal, and scrolls to the row. Row,
 * header and favourites-heading lookups search the current list widget, so they only ever see what
 * the latest rebuild made.
 */
#include "ui/shell/dashboard_sidebar.h"

#include "core/shell/dashboard_navigation.h"
#include "ui/accounts/account_picker.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/shell/dashboard_sidebar_row.h"
#include "ui/shell/sidebar_balance_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace zorvik {

namespace {

// Side of the square the group chevron is painted in, placed against the right edge of a header's
// text area.
constexpr qreal sidebarChevronSize = 10;

// Gives each group the identifier set on its header; groupHeader() later finds the header by this
// same string with findChild.
QString groupIdentifier(DashboardSidebarGroup group)
{
    switch (group) {
    case DashboardSidebarGroup::Finance:
        return QStringLiteral("sidebar-group-finance");
    case DashboardSidebarGroup::Planning:
        return QStringLiteral("sidebar-group-planning");
    case DashboardSidebarGroup::Tools:
        return QStringLiteral("sidebar-group-tools");
    }
    // Reached only for a value outside the three enumerators, which then gets an empty identifier.
    return {};
}

// The settings entry below the list: a row button, selected while settings is shown.
class SidebarSettingsEntry final : public VessaRowButton {
    Q_OBJECT
public:
    // Checkable only so paintEvent can show the selected look; refreshSettingsEntry is the only
    // code shown that sets the checked state.
    explicit SidebarSettingsEntry(QWidget *parent) : VessaRowButton(parent)
    {
        vessaSetIdentifier(this, QStringLiteral("nav-settings"), dashboardSectionTitle(DashboardSection::Settings));
        setCheckable(true);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(8);
        layout->addWidget(new VessaSymbolView(dashboardSectionSymbol(DashboardSection::Settings),
                                              VessaTheme::Token::SecondaryText, 14, this));
        auto *title = new VessaLabel(dashboardSectionTitle(DashboardSection::Settings), this);
        VessaTextPreferences::bindFont(title, 14);
        VessaTheme::bindForeground(title, VessaTheme::Token::Text);
        layout->addWidget(title, 1);
    }

protected:
    // Left empty so a click emits clicked without flipping the checked state; the state then
    // follows the navigation's selection, so a section change the navigation holds back never
    // shows as selected.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override
    {
        // The selection background is painted first so the base class draws the row's contents
        // over it.
        if (isChecked())
            paintSidebarSelection(this, cornerRadius);
        VessaRowButton::paintEvent(event);
    }
};

} // namespace

// A non-collapsible header (the favourites heading) takes no focus and lets mouse events pass
// through, so it acts as a plain label; collapsible ones are checkable so isChecked() can choose
// the chevron.
SidebarGroupHeader::SidebarGroupHeader(const QString &heading, bool collapsible, QWidget *parent)
    : QAbstractButton(parent), m_collapsible(collapsible)
{
    setText(heading);
    setAccessibleName(heading);
    setCheckable(collapsible);
    setFocusPolicy(collapsible ? Qt::TabFocus : Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, !collapsible);
    setCursor(collapsible ? Qt::PointingHandCursor : Qt::ArrowCursor);
    VessaTextPreferences::bindFont(this, textSize, QFont::DemiBold);
}

QSize SidebarGroupHeader::sizeHint() const
{
    // Height is one font line plus 14 pixels of padding, rounded up; the width of 100 is only a
    // hint, since the list layout stretches the header.
    return QSize(100, qCeil(QFontMetricsF(font()).height() + 14));
}

void SidebarGroupHeader::nextCheckState()
{
    // The stored preference decides; the sidebar redraws the group from it.
}

void SidebarGroupHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset 8 pixels on each side; the text sits on the bottom, so the 14 pixels of padding from
    // sizeHint end up above it.
    const QRectF area = QRectF(rect()).adjusted(8, 0, -8, 0);
    painter.setPen(VessaTheme::secondaryText());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, text());
    if (m_collapsible) {
        // The chevron is centred on the middle of the bottom text line: with a bottom of 30 and a
        // line height of 16 the centre is 22, so the 10-pixel chevron spans 17 to 27.
        const qreal baseline = area.bottom() - QFontMetricsF(font()).height() / 2;
        const QRectF chevron(area.right() - sidebarChevronSize, baseline - sidebarChevronSize / 2, sidebarChevronSize, sidebarChevronSize);
        // Checked means expanded, drawn as a down chevron; a closed group shows a right chevron.
        VessaSymbols::paint(&painter, chevron,
                            isChecked() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                            VessaTheme::secondaryText());
    }
    // Only collapsible headers can take focus, so only they ever get this ring.
    if (hasFocus())
        vessaStrokeRoundedRect(painter, QRectF(rect()), VessaRowButton::cornerRadius, VessaTheme::brand(),
                               VessaRowButton::focusLineWidth);
}

// The preferences object reads and writes the environment's settings and is owned by the sidebar.
DashboardSidebar::DashboardSidebar(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment),
      m_preferences(new DashboardSidebarPreferences(environment.settings, this))
{
    vessaSetIdentifier(this, QStringLiteral("sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(8, 8, 8, 8);
    headerLayout->setSpacing(4);
    m_picker = new AccountPicker(environment, header);
    headerLayout->addWidget(m_picker);
    auto *balanceBox = new QHBoxLayout;
    balanceBox->setContentsMargins(8, 0, 8, 0);
    m_balance = new SidebarBalanceSummary(environment, header);
    balanceBox->addWidget(m_balance);
    headerLayout->addLayout(balanceBox);
    // The list gives up room first when the column is short; the header never does.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(header);

    // Each call makes a fresh inset divider; it is used once above and once below the list.
    const auto divider = [this] {
        auto *box = new QWidget(this);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(new VessaDivider(box));
        return box;
    };
    column->addWidget(divider());

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The list is sized to the viewport's width and the horizontal bar is off, so long titles are
    // cut by the rows' labels rather than scrolled; the transparent viewport lets the sidebar's
    // own fill show.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Stretch 1 gives the list all spare height between the two dividers.
    column->addWidget(m_scroll, 1);
    column->addWidget(divider());

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 0);
    bar->setSpacing(4);
    m_settings = new SidebarSettingsEntry(this);
    // Goes through select(), which only writes the navigation's selection; the entry's look
    // changes when selectionChanged comes back.
    connect(m_settings, &QAbstractButton::clicked, this, [this] { select(DashboardSection::Settings); });
    bar->addWidget(m_settings, 1);
    m_favoritesButton = new QToolButton(this);
    vessaSetIdentifier(m_favoritesButton, QStringLiteral("sidebar-favorites"), QStringLiteral("Upravit oblíbené"));
    m_favoritesButton->setToolTip(QStringLiteral("Vyber sekce pro rychlý přístup"));
    m_favoritesButton->setAutoRaise(true);
    // InstantPopup opens the menu on press, and the style sheet hides the menu arrow so only the
    // star icon shows.
    m_favoritesButton->setPopupMode(QToolButton::InstantPopup);
    m_favoritesButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_favoritesMenu = new QMenu(m_favoritesButton);
    // A heading line: the desktop style may draw a menu section as a bare separator.
    m_favoritesMenu->addAction(pinTitle)->setEnabled(false);
    // The section is kept in each action's data so refreshFavoritesMenu can map the action back to
    // its section.
    for (DashboardSection section : dashboardPinnableSections()) {
        QAction *toggle = m_favoritesMenu->addAction(dashboardSectionTitle(section));
        toggle->setCheckable(true);
        toggle->setData(int(section));
        connect(toggle, &QAction::triggered, this, [this, section](bool pinned) {
            // The preferences get the current selection along with the change; their
            // favoritesChanged signal then triggers a rebuild of the list.
            m_preferences->setPinned(section, pinned, m_environment.navigation->selection());
        });
    }
    // Check marks are reset from the stored favourites each time the menu opens, so pins changed
    // through a row's context menu show correctly.
    connect(m_favoritesMenu, &QMenu::aboutToShow, this, &DashboardSidebar::refreshFavoritesMenu);
    m_favoritesButton->setMenu(m_favoritesMenu);
    bar->addWidget(m_favoritesButton);
    column->addLayout(bar);

    auto *footnote = new VessaSymbolLabel(QStringLiteral("Jen na tvém počítači"), QStringLiteral("lock.shield"),
                                          VessaTheme::Token::SecondaryText, QFont::Normal, this);
    auto *footnoteBox = new QHBoxLayout;
    footnoteBox->setContentsMargins(16, 4, 16, 12);
    footnoteBox->addWidget(footnote);
    column->addLayout(footnoteBox);

    // The star icon is redrawn in the secondary text colour when the theme's appearance changes,
    // so it follows the theme.
    vessaKeepInStep(m_favoritesButton, "_sidebarFavoritesIcon", &VessaTheme::changes(),
                    &VessaThemeChanges::appearanceChanged, [this] {
                        m_favoritesButton->setIcon(
                            VessaSymbols::icon(QStringLiteral("star"), VessaTheme::secondaryText(), 16));
                    });
    connect(m_preferences, &DashboardSidebarPreferences::favoritesChanged, this, &DashboardSidebar::rebuildList);
    connect(m_preferences, &DashboardSidebarPreferences::expansionChanged, this, &DashboardSidebar::rebuildList);
    // The settings entry is updated first, then the preferences see the selection, then the scroll
    // is queued to run after any rebuild that reveal may cause.
    connect(m_environment.navigation, &DashboardNavigation::selectionChanged, this, [this] {
        refreshSettingsEntry();
        m_preferences->reveal(m_environment.navigation->selection());
        scrollToSelection();
    });
    // Sets the initial state, since no selection change has been heard yet.
    refreshSettingsEntry();
    rebuildList();
}

void DashboardSidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show reveals the selection; later shows leave the stored expansion as it is.
    if (!m_revealedOnShow) {
        m_revealedOnShow = true;
        m_preferences->reveal(m_environment.navigation->selection());
    }
}

void DashboardSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The viewport and the list turn off their own background, so this fill is the colour behind
    // every row.
    painter.fillRect(rect(), VessaTheme::sidebar());
}

void DashboardSidebar::select(DashboardSection section)
{
    m_environment.navigation->setSelection(section);
}

void DashboardSidebar::refreshSettingsEntry()
{
    const bool selected = m_environment.navigation->selection() == DashboardSection::Settings;
    // Returns early when nothing changed, so every selection change does not repaint the entry.
    if (selected == m_settings->isChecked())
        return;
    m_settings->setChecked(selected);
    m_settings->update();
}

void DashboardSidebar::refreshFavoritesMenu()
{
    const QList<DashboardSection> favorites = m_preferences->favorites();
    for (QAction *action : m_favoritesMenu->actions()) {
        // Only the pin toggles are checkable; the disabled heading action is skipped.
        if (action->isCheckable())
            action->setChecked(favorites.contains(DashboardSection(action->data().toInt())));
    }
}

void DashboardSidebar::addRow(DashboardSection section, QVBoxLayout *layout)
{
    // Rows are direct children of the current list widget, which is what visibleRows() and row()
    // search.
    auto *row = new DashboardSidebarRow(section, m_environment, m_list);
    connect(row, &QAbstractButton::clicked, this, [this, section] { select(section); });
    connect(row, &DashboardSidebarRow::stepRequested, this, [this, row](int delta) { step(row, delta); });
    // The overview row gets no context menu, since it cannot be pinned.
    if (section != DashboardSection::Overview) {
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, section](const QPoint &position) {
            // A new menu is built for each request, so its title reflects the current pinned
            // state; it is deleted once exec() returns.
            QMenu *menu = contextMenu(section, this);
            menu->exec(row->mapToGlobal(position));
            menu->deleteLater();
        });
    }
    layout->addWidget(row);
}

void DashboardSidebar::rebuildList()
{
    std::optional<DashboardSection> focused;
    // Remembers which row has focus so keyboard focus survives the rebuild.
    for (DashboardSidebarRow *row : visibleRows()) {
        if (row->hasFocus())
            focused = row->section();
    }
    // The list may be rebuilt from a click inside it.
    if (QWidget *old = m_scroll->takeWidget()) {
        // Hidden at once so the old list disappears now, while deletion waits until the event that
        // triggered the rebuild has finished.
        old->hide();
        old->deleteLater();
    }
    m_list = new QWidget;
    auto *layout = new QVBoxLayout(m_list);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(1);
    // The overview row is always first, outside the favourites and the groups.
    addRow(DashboardSection::Overview, layout);

    const QList<DashboardSection> favorites = m_preferences->favorites();
    // The favourites heading exists only while there are favourites, which is why
    // favoritesHeading() can return null.
    if (!favorites.isEmpty()) {
        auto *heading = new SidebarGroupHeader(QStringLiteral("Oblíbené"), false, m_list);
        vessaSetIdentifier(heading, QStringLiteral("sidebar-group-favorites"), QStringLiteral("Oblíbené"));
        layout->addWidget(heading);
        for (DashboardSection section : favorites)
            addRow(section, layout);
    }
    for (const DashboardSidebarGroupInfo &info : dashboardSidebarGroups()) {
        auto *heading = new SidebarGroupHeader(info.heading, true, m_list);
        vessaSetIdentifier(heading, groupIdentifier(info.group), info.heading);
        const bool expanded = m_preferences->isExpanded(info.group);
        heading->setChecked(expanded);
        const DashboardSidebarGroup group = info.group;
        connect(heading, &QAbstractButton::clicked, this,
                [this, group] { m_preferences->setExpanded(group, !m_preferences->isExpanded(group)); });
        layout->addWidget(heading);
        // A closed group adds its header but no rows, so its rows are absent from visibleRows().
        if (!expanded)
            continue;
        // The group's rows come from dashboardSidebarGroupRows, which is handed the current
        // favourites.
        for (DashboardSection section : dashboardSidebarGroupRows(info.group, favorites))
            addRow(section, layout);
    }
    // The stretch keeps the rows packed at the top when the list is shorter than the viewport.
    layout->addStretch(1);
    m_scroll->setWidget(m_list);
    // Set after setWidget(), which turns it on: the sidebar's colour shows through.
    m_list->setAutoFillBackground(false);
    if (focused) {
        // Focus is restored only if the section still has a row; if it was unpinned or its group
        // was closed, no row gets focus.
        if (DashboardSidebarRow *again = row(*focused))
            again->setFocus();
    }
    scrollToSelection();
}

void DashboardSidebar::scrollToSelection()
{
    // Once the list is laid out, so the row has its place.
    QTimer::singleShot(0, this, [this] {
        const auto selection = m_environment.navigation->selection();
        // With no selection, or no row for it, nothing scrolls; otherwise the row is brought into
        // view with an 8-pixel vertical margin.
        if (DashboardSidebarRow *selected = selection ? row(*selection) : nullptr)
            m_scroll->ensureWidgetVisible(selected, 0, 8);
    });
}

QList<DashboardSidebarRow *> DashboardSidebar::visibleRows() const
{
    // Direct children are returned in creation order, which matches layout order because addRow
    // adds each row to the layout as it is created; headers are filtered out by type.
    return m_list ? m_list->findChildren<DashboardSidebarRow *>(Qt::FindDirectChildrenOnly)
                  : QList<DashboardSidebarRow *>();
}

DashboardSidebarRow *DashboardSidebar::row(DashboardSection section) const
{
    for (DashboardSidebarRow *row : visibleRows()) {
        if (row->section() == section)
            return row;
    }
    return nullptr;
}

SidebarGroupHeader *DashboardSidebar::groupHeader(DashboardSidebarGroup group) const
{
    // The search is by the identifier from groupIdentifier() and runs recursively under the
    // current list.
    return m_list ? m_list->findChild<SidebarGroupHeader *>(groupIdentifier(group)) : nullptr;
}

QWidget *DashboardSidebar::favoritesHeading() const
{
    return m_list ? m_list->findChild<QWidget *>(QStringLiteral("sidebar-group-favorites")) : nullptr;
}

QMenu *DashboardSidebar::contextMenu(DashboardSection section, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Overview and settings get an empty menu, and the caller still owns it.
    if (section == DashboardSection::Overview || section == DashboardSection::Settings)
        return menu;
    const bool pinned = m_preferences->favorites().contains(section);
    QAction *action = menu->addAction(VessaSymbols::icon(QStringLiteral("star"), VessaTheme::text(), 16),
                                      pinned ? unpinTitle : pinTitle);
    // The pinned state is captured when the menu is built, so the action always sets the opposite
    // of what the menu showed.
    connect(action, &QAction::triggered, this, [this, section, pinned] {
        m_preferences->setPinned(section, !pinned, m_environment.navigation->selection());
    });
    return menu;
}

void DashboardSidebar::step(DashboardSidebarRow *from, int delta)
{
    const QList<DashboardSidebarRow *> rows = visibleRows();
    // For example, with five rows and the last one at index 4, Down gives 5 and nothing happens; a
    // row not found gives -1 + delta, so Down would reach the first row.
    const int index = rows.indexOf(from) + delta;
    if (index < 0 || index >= rows.size())
        return;
    DashboardSidebarRow *target = rows[index];
    // Focus moves before the selection is written, so it moves even if the navigation holds the
    // selection back.
    target->setFocus(Qt::OtherFocusReason);
    select(target->section());
}

} // namespace zorvik

#include "dashboard_sidebar.moc"
