/*
 * Builds the main window's keyboard commands as QActions owned by WorkspaceCommands, and files
 * them into menus that may already exist. Each command changes shared state in the navigation or
 * privacy objects, then calls the supplied presentMainWindow callback. Quick actions and the
 * overview command are skipped while a sheet is showing; privacy is not. ApplicationShortcuts
 * filters key presses for the whole application and fires a watched action whose shortcut matches,
 * so shortcuts also work where normal shortcut handling never sees the key.
 */
#include "app/workspace_commands.h"

#include "ui/overview/overview_module.h"

#include "core/shell/dashboard_navigation.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_theme.h"
#include "ui/design/workspace_search_target.h"
#include "ui/kit/command_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace zorvik {

namespace {

// Exact title match; the first menu found is reused, otherwise a new menu is appended at the end
// of the bar. Menus made earlier under the same titles therefore get these commands instead of
// duplicates.
QMenu *menuTitled(QMenuBar *menuBar, const QString &title)
{
    for (QAction *action : menuBar->actions())
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return menuBar->addMenu(title);
}

} // namespace

WorkspaceCommands::WorkspaceCommands(DashboardNavigation *navigation, PrivacyPreferences *privacy,
                                     QWidget *mainWindow, Operation presentMainWindow, QObject *parent)
    : QObject(parent), m_navigation(navigation), m_privacy(privacy), m_mainWindow(mainWindow),
      m_presentMainWindow(std::move(presentMainWindow))
{
    m_search = command(QStringLiteral("Hledat na obrazovce"), QStringLiteral("command-search"),
                       CommandShortcuts::search(), QStringLiteral("magnifyingglass"));
    // The main window is checked again when triggered, because the QPointer may have gone null
    // since construction.
    connect(m_search, &QAction::triggered, this, [this] {
        if (m_mainWindow)
            WorkspaceSearchTarget::of(m_mainWindow)->requestFocus();
    });
    // Without a main window at construction nothing ever refreshes the search state, so search
    // stays disabled.
    if (m_mainWindow)
        connect(WorkspaceSearchTarget::of(m_mainWindow), &WorkspaceSearchTarget::stateChanged, this,
                &WorkspaceCommands::refreshSearch);
    // Sets the enabled state before any stateChanged has arrived.
    refreshSearch();

    m_quickActions = command(QStringLiteral("Rychlé akce…"), QStringLiteral("command-quick-actions"),
                             CommandShortcuts::quickActions(), QStringLiteral("command"));
    connect(m_quickActions, &QAction::triggered, this, [this] {
        // The press is ignored while a dialog or modal window is up.
        if (sheetShowing())
            return;
        // A toggle, so the same shortcut closes the quick actions again.
        m_navigation->setShowingQuickActions(!m_navigation->showingQuickActions());
        m_presentMainWindow();
    });

    // Shared shape of the three screen commands: select the section, then bring the window
    // forward.
    const auto screen = [this](const QString &title, const QString &identifier, const QKeySequence &key,
                               DashboardSection section) {
        QAction *action = command(title, identifier, key);
        // Through the selection setter, so a guard gets the change first; requests stay.
        connect(action, &QAction::triggered, this, [this, section] {
            m_navigation->setSelection(section);
            // The window comes forward even if the selection was held back.
            m_presentMainWindow();
        });
        return action;
    };
    m_transactions = screen(QStringLiteral("Pohyby"), QStringLiteral("command-transactions"), CommandShortcuts::transactions(),
                            DashboardSection::Transactions);
    m_subscriptions = screen(QStringLiteral("Předplatné"), QStringLiteral("command-subscriptions"),
                             CommandShortcuts::subscriptions(),
                             DashboardSection::Subscriptions);
    m_currencies = screen(QStringLiteral("Měny"), QStringLiteral("command-currencies"), CommandShortcuts::currencies(),
                          DashboardSection::Currencies);

    m_privacyToggle = command(QStringLiteral("Skrýt soukromé údaje"), QStringLiteral("command-privacy"),
                              CommandShortcuts::privacy());
    m_privacyToggle->setCheckable(true);
    // Starts in step with the preference; the connection below keeps it there when privacy changes
    // elsewhere, and ends when the action is destroyed.
    m_privacyToggle->setChecked(m_privacy->isEnabled());
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, m_privacyToggle, &QAction::setChecked);
    // No sheet check: privacy can go on with the palette open.
    connect(m_privacyToggle, &QAction::triggered, this, [this] { m_privacy->toggle(); });

    m_customizeOverview = command(QStringLiteral("Přizpůsobit Přehled…"), QStringLiteral("command-customize-overview"),
                                  {}, QStringLiteral("slider.horizontal.3"));
    // The sheet check is passed as a callable, so it is judged each time the command runs, not
    // once here.
    bindCustomizeOverviewCommand(m_customizeOverview, m_navigation, [this] { return sheetShowing(); },
                                 m_presentMainWindow);

    m_accessibility = command(QStringLiteral("Ovládání a přístupnost…"), QStringLiteral("command-accessibility"), {},
                              QStringLiteral("keyboard"));
    connect(m_accessibility, &QAction::triggered, this, [this] {
        // Opens settings on the Appearance pane.
        m_navigation->showSettings(SettingsPane::Appearance);
        m_presentMainWindow();
    });
}

QAction *WorkspaceCommands::command(const QString &title, const QString &identifier, const QKeySequence &key,
                                    const QString &symbol)
{
    // Owned by this object, so each action lives exactly as long as WorkspaceCommands does.
    auto *action = new QAction(title, this);
    action->setObjectName(identifier);
    action->setShortcut(key);
    // ApplicationShortcut lets the key work from any window of the application, not only the one
    // showing the menu.
    action->setShortcutContext(Qt::ApplicationShortcut);
    if (!symbol.isEmpty()) {
        // The icon takes the theme's current text colour and is repainted on each appearance
        // change. The action is the connection's context, so the link dies with it.
        const auto paint = [action, symbol] { action->setIcon(VessaSymbols::icon(symbol, VessaTheme::text())); };
        paint();
        connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, action, paint);
    }
    return action;
}

void WorkspaceCommands::refreshSearch()
{
    // Search is enabled only when a target already exists for the main window and its state is
    // true; no window or no target disables it.
    WorkspaceSearchTarget *target = m_mainWindow ? WorkspaceSearchTarget::existingFor(m_mainWindow) : nullptr;
    m_search->setEnabled(target && target->state());
}

bool WorkspaceCommands::sheetShowing() const
{
    // A modal widget anywhere in the application counts, even one outside the main window.
    if (QApplication::activeModalWidget())
        return true;
    if (!m_mainWindow)
        return false;
    // Any visible dialog under the main window counts, modal or not.
    for (QDialog *dialog : m_mainWindow->findChildren<QDialog *>())
        if (dialog->isVisible())
            return true;
    return false;
}

void WorkspaceCommands::populate(QMenuBar *menuBar) const
{
    // The separator keeps search apart from entries already in this menu.
    QMenu *edit = menuTitled(menuBar, QStringLiteral("Úpravy"));
    edit->addSeparator();
    edit->addAction(m_search);
    QMenu *go = menuTitled(menuBar, QStringLiteral("Přejít"));
    go->addAction(m_quickActions);
    go->addSeparator();
    go->addActions({m_transactions, m_subscriptions, m_currencies});
    QMenu *view = menuTitled(menuBar, QStringLiteral("Zobrazení"));
    view->addAction(m_privacyToggle);
    view->addAction(m_customizeOverview);
    // The accessibility command goes into the help menu.
    menuTitled(menuBar, QStringLiteral("Nápověda"))->addAction(m_accessibility);
}

ApplicationShortcuts::ApplicationShortcuts(QObject *parent) : QObject(parent)
{
    // The filter sits on the application object, so it sees events for every object before they
    // are delivered.
    qApp->installEventFilter(this);
}

void ApplicationShortcuts::watch(const QList<QAction *> &actions)
{
    // QPointer entries let deleted actions be skipped later. Watching an action twice lists it
    // twice, but only the first match is used.
    for (QAction *action : actions)
        m_actions.append(action);
}

bool ApplicationShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // A key press arrives here only when no active shortcut took it: the window that
    // holds the menus is closed or blocked, or a text field claimed the key.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Safe to cast because the event type was checked as KeyPress.
    const auto *key = static_cast<QKeyEvent *>(event);
    // Plain and keypad-only keys pass through, so ordinary typing is never caught here.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
        return false;
    // The single key with its modifiers; it equals only a shortcut of that one combination, so
    // multi-key sequences never match.
    const QKeySequence pressed(key->keyCombination());
    for (const QPointer<QAction> &action : std::as_const(m_actions)) {
        if (!action || action->shortcut() != pressed)
            continue;
        // A matching but disabled action still consumes the key, so a text field never receives
        // it.
        if (action->isEnabled())
            action->trigger();
        return true;
    }
    return false;
}

} // namespace zorvik
