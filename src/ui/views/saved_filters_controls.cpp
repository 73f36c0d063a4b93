/*
 * Lets the user pick, save and manage saved movement filters, while the host owns the current
 * filter. In compact mode everything lives in one bookmark menu with checkable entries; otherwise
 * a combo box sits beside a management menu. rebuild recreates the picker and the menu button from
 * the workspace settings on settings, availability and appearance changes and when compact mode
 * changes. setFilter only moves the check mark or the picker index and updates the Save action.
 * Picking an entry calls choose, which passes the stored conditions to the host's load callback.
 * startSaving and openManager each open at most one sheet at a time.
 */
#include "ui/views/saved_filters_controls.h"

#include "core/workspace/account_workspace.h"
#include "core/workspace/saved_filter_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/views/saved_filters_manager.h"
#include "ui/views/view_sheet.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

namespace zorvik {

SavedFiltersControls::SavedFiltersControls(const ViewEnvironment &environment, const MovementFilter &filter,
                                           std::function<void(const MovementFilter &)> load, bool compact,
                                           QWidget *parent)
    : QWidget(parent), m_environment(environment), m_filter(filter), m_load(std::move(load)), m_compact(compact)
{
    // m_row is the only layout. rebuild adds the picker and the menu button to it.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    AccountWorkspace *workspace = environment.workspace;
    connect(workspace, &AccountWorkspace::settingsChanged, this, &SavedFiltersControls::rebuild);
    connect(workspace, &AccountWorkspace::isAvailableChanged, this, &SavedFiltersControls::rebuild);
    // An appearance change rebuilds the controls so the bookmark icon of the save action is drawn
    // again in the current text color.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, &SavedFiltersControls::rebuild);
    rebuild();
}

void SavedFiltersControls::setFilter(const MovementFilter &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    // Every keystroke in the search comes here: only what follows the filter changes,
    // and a picker the user holds open stays.
    if (!m_menuButton) {
        // Without a menu button there is nothing to update, so a full build takes its place.
        rebuild();
        return;
    }
    const AccountWorkspace &workspace = *m_environment.workspace;
    const QList<SavedMovementFilter> &filters = workspace.settings().filters;
    // chosen holds the id of the saved filter equal to the host's filter, or nothing when none
    // matches.
    const std::optional<QUuid> chosen = SavedFilterState::chosen(filters, m_filter);
    if (m_group) {
        // The entries are "none", then the filters in their order.
        const QList<QAction *> entries = m_group->actions();
        // For example, with filters A and B and B chosen: entry 0 stands for none and stays
        // unchecked, entry 1 compares A, and entry 2 matches B and is checked.
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries.at(i)->setChecked((i == 0 ? std::nullopt : std::optional(filters.value(i - 1).id)) == chosen);
    }
    if (m_picker)
        m_picker->setCurrentIndex(chosen ? m_picker->findData(*chosen) : 0);
    // Whether saving can start depends on the filter, so it is updated on every change.
    m_save->setEnabled(SavedFilterState::canStartSaving(workspace.isAvailable(), m_filter));
}

void SavedFiltersControls::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    rebuild();
}

// In the wide mode there is no action group, so this list is empty.
QList<QAction *> SavedFiltersControls::pickerActions() const
{
    return m_group ? m_group->actions() : QList<QAction *>();
}

// Built afresh on every change: the entries, the chosen one and the enabled states all
// follow the settings, the availability and the host's filter.
void SavedFiltersControls::rebuild()
{
    // Later: a change may come from one of these widgets' own signals.
    for (QWidget *old : {static_cast<QWidget *>(m_picker), static_cast<QWidget *>(m_menuButton)}) {
        if (!old)
            continue;
        // Removing and hiding the old widget takes it out of the row at once, while its deletion
        // waits for the event loop.
        m_row->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    // Both pointers are reset so that setFilter and pickerActions never reach the old entries.
    m_picker = nullptr;
    m_group = nullptr;

    const AccountWorkspace &workspace = *m_environment.workspace;
    const QList<SavedMovementFilter> &filters = workspace.settings().filters;
    const std::optional<QUuid> chosen = SavedFilterState::chosen(filters, m_filter);

    // Both modes use a menu button with the same identifier. Only the compact one also holds the
    // filter picks.
    m_menuButton = m_compact
                       ? symbolMenuButton(QStringLiteral("bookmark"), QStringLiteral("Uložené filtry a správa"),
                                          QStringLiteral("Použít, uložit nebo spravovat filtr"),
                                          QStringLiteral("saved-filter-actions"), this)
                       : symbolMenuButton(QStringLiteral("ellipsis"), QStringLiteral("Správa filtrů"), QString(),
                                          QStringLiteral("saved-filter-actions"), this);
    QMenu *menu = m_menuButton->menu();

    if (m_compact) {
        m_group = new QActionGroup(menu);
        m_group->setExclusive(true);
        const auto entry = [&](const QString &title, const std::optional<QUuid> &id) {
            QAction *action = menu->addAction(title);
            action->setCheckable(true);
            action->setChecked(id == chosen);
            m_group->addAction(action);
            connect(action, &QAction::triggered, this, [this, id] { choose(id); });
        };
        // None comes first and the filters follow in their stored order, the order setFilter
        // relies on.
        entry(noneTitle, std::nullopt);
        for (const auto &saved : filters)
            entry(saved.name, saved.id);
        menu->addSeparator();
    } else {
        m_picker = new QComboBox(this);
        vessaSetIdentifier(m_picker, QStringLiteral("saved-filter-picker"), QStringLiteral("Uložený filtr"));
        VessaTextPreferences::bindFont(m_picker, 13);
        m_picker->setFixedWidth(pickerWidth);
        // The none item carries no data, so its id is invalid, and picking it calls choose with
        // nothing.
        m_picker->addItem(noneTitle);
        for (const auto &saved : filters)
            m_picker->addItem(saved.name, saved.id);
        m_picker->setCurrentIndex(chosen ? m_picker->findData(*chosen) : 0);
        // The picker is disabled when no filters are saved, because only none could be picked.
        m_picker->setEnabled(!filters.isEmpty());
        connect(m_picker, &QComboBox::activated, this, [this](int index) {
            const QVariant id = m_picker->itemData(index);
            choose(id.isValid() ? std::optional(id.toUuid()) : std::nullopt);
        });
        m_row->addWidget(m_picker, 0, Qt::AlignVCenter);
    }

    // The save and manage actions are added after the picks in compact mode, or make up the whole
    // menu in the wide mode.
    m_save = menu->addAction(VessaSymbols::icon(QStringLiteral("bookmark"), VessaTheme::text()),
                             QStringLiteral("Uložit aktuální filtr…"));
    m_save->setObjectName(QStringLiteral("filter-save-open"));
    m_save->setEnabled(SavedFilterState::canStartSaving(workspace.isAvailable(), m_filter));
    connect(m_save, &QAction::triggered, this, &SavedFiltersControls::startSaving);
    m_manage = menu->addAction(QStringLiteral("Spravovat filtry…"));
    m_manage->setObjectName(QStringLiteral("filter-manage"));
    m_manage->setEnabled(!filters.isEmpty());
    connect(m_manage, &QAction::triggered, this, &SavedFiltersControls::openManager);
    // The scope note is added as a disabled action, so it shows as text and cannot be triggered.
    menu->addAction(scopeNote)->setEnabled(false);
    m_row->addWidget(m_menuButton, 0, Qt::AlignVCenter);
}

void SavedFiltersControls::choose(const std::optional<QUuid> &entry)
{
    // toLoad may return nothing, and then the host's filter stays as it is.
    const auto conditions = SavedFilterState::toLoad(m_environment.workspace->settings().filters, entry);
    if (conditions && m_load)
        m_load(*conditions);
}

void SavedFiltersControls::startSaving()
{
    // The check returns when an editor is already open in m_editing, and also when saving cannot
    // start.
    if (m_editing || !SavedFilterState::canStartSaving(m_environment.workspace->isAvailable(), m_filter))
        return;
    // The workspace keeps the sentence of an unreadable document itself.
    m_environment.workspace->clearMessage();
    // The new filter is built from the host's current filter, and its scope is the account that is
    // active when the sheet opens.
    m_editing = new SavedFilterEditor(m_environment, SavedFilterState::newFilter(m_filter),
                                      activeAccountID(m_environment), window());
    // The sheet deletes itself when it closes, and open shows it window-modal without blocking.
    m_editing->setAttribute(Qt::WA_DeleteOnClose);
    m_editing->open();
}

void SavedFiltersControls::openManager()
{
    if (m_managing)
        return;
    // The manager opens for the active account, and only one exists at a time.
    m_managing = new SavedFiltersManager(m_environment, activeAccountID(m_environment), window());
    m_managing->setAttribute(Qt::WA_DeleteOnClose);
    m_managing->open();
}

} // namespace zorvik
