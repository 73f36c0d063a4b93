/*
 * Builds and owns the application's long-lived objects: services, navigation, shortcut preferences
 * and runtime, commands, main window, shortcut filter and the summary panel. It wires command
 * callbacks back to presentMainWindow and openAbout. Messages from later launches come in through
 * receive. Action messages are answered through the shortcut runtime, links go through the inbound
 * router and the navigation, and bare launches bring the window forward. An event filter on the
 * main window quits on close when there is no tray. It also hands the shortcut runtime a way to
 * present the window each time the window is shown.
 */
#include "app/zorvik_app.h"

#include "app/about_zorvik_window.h"
#include "app/window_placement.h"
#include "app/menu_bar_panel.h"
#include "app/vur_app_services.h"
#include "app/zorvik_commands.h"
#include "app/workspace_commands.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/integrations/inbound_router.h"
#include "core/integrations/shortcut_intent_planner.h"
#include "core/integrations/shortcuts_preferences.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/shortcut_navigation_runtime.h"
#include "platform/single_instance.h"
#include "platform/window_activation.h"
#include "ui/design/privacy_preferences.h"
#include "ui/kit/view_environment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace zorvik {

// Members start in declaration order. The runtime needs the preferences and navigation declared
// above it, and its account callback reads m_services, which is made first.
ZorvikApp::ZorvikApp(const VurAppPlatform &platform, ScreenFactory factory, QObject *parent, bool trayAvailable)
    : QObject(parent), m_services(std::make_unique<VurAppServices>(platform)),
      m_navigation(std::make_unique<DashboardNavigation>(platform.clock)),
      m_shortcutsPreferences(std::make_unique<ShortcutsPreferences>(*platform.settings)),
      m_shortcutRuntime(std::make_unique<ShortcutNavigationRuntime>(*m_shortcutsPreferences, *m_navigation,
                                                                    [this] { return activeAccountID(); })),
      m_trayAvailable(trayAvailable)
{
    // ZorvikCommands fills the menu bar first, so WorkspaceCommands later finds Úpravy, Přejít,
    // Zobrazení and Nápověda by title and adds to them instead of making duplicates.
    m_commands = std::make_unique<ZorvikCommands>(
        m_navigation.get(), [this] { presentMainWindow(); }, [this] { openAbout(); });
    // A copy from the services with the shortcut pieces added. The same copy goes to the main
    // window and the summary panel.
    ViewEnvironment environment = m_services->viewEnvironment(*m_navigation);
    environment.shortcutsPreferences = m_shortcutsPreferences.get();
    environment.shortcuts = m_shortcutRuntime.get();
    m_mainWindow = std::make_unique<ZorvikMainWindow>(environment, std::move(factory));
    m_commands->populate(m_mainWindow->menuBar(), m_mainWindow->undoAction(), m_mainWindow->redoAction());
    // Without privacy preferences in the window's environment, the shared instance is used.
    PrivacyPreferences *privacy = m_mainWindow->environment().privacy;
    m_workspaceCommands = std::make_unique<WorkspaceCommands>(
        m_navigation.get(), privacy ? privacy : &PrivacyPreferences::shared(), m_mainWindow.get(),
        [this] { presentMainWindow(); });
    m_workspaceCommands->populate(m_mainWindow->menuBar());
    m_shortcuts = std::make_unique<ApplicationShortcuts>();
    // Exactly the commands built with a shortcut are watched; About, overview customisation and
    // accessibility have none.
    m_shortcuts->watch({m_commands->settingsAction(), m_commands->openMainAction(), m_commands->quitAction()});
    m_shortcuts->watch({m_workspaceCommands->searchAction(), m_workspaceCommands->quickActionsAction(),
                        m_workspaceCommands->transactionsAction(), m_workspaceCommands->subscriptionsAction(),
                        m_workspaceCommands->currenciesAction(), m_workspaceCommands->privacyAction()});

    m_menuBarExtra = std::make_unique<MenuBarExtra>(
        environment, m_services->menuBarFigures(), [this] { presentMainWindow(); }, [this] { m_commands->quitAction()->trigger(); },
        trayAvailable);
    // Without a tray, a Summary entry is added to the Okno menu made by ZorvikCommands.
    if (!trayAvailable) {
        for (QAction *action : m_mainWindow->menuBar()->actions()) {
            if (action->menu() && action->menu()->title() == QStringLiteral("Okno")) {
                QAction *summary = action->menu()->addAction(QStringLiteral("Souhrn"));
                summary->setObjectName(QStringLiteral("command-summary"));
                // The summary panel is shown with the main window passed to it.
                connect(summary, &QAction::triggered, this, [this] { m_menuBarExtra->present(m_mainWindow.get()); });
            }
        }
    }
    // With a tray icon Zorvik keeps running without its window; without one it quits.
    QApplication::setQuitOnLastWindowClosed(false);
    // Installed last, once the window and everything it needs exist.
    m_mainWindow->installEventFilter(this);
}

ZorvikApp::~ZorvikApp()
{
    // The About window has no parent, so it is deleted here. The QPointer is null if it was
    // already deleted, and then this delete does nothing.
    delete m_about;
}

AboutZorvikWindow *ZorvikApp::aboutWindow() const
{
    return m_about;
}

void ZorvikApp::presentMainWindow()
{
    m_mainWindow->present();
}

void ZorvikApp::receive(const InstanceMessage &message)
{
    // The desktop lets a window come forward only with the token of the launch.
    adoptActivationToken(message.activationToken);
    // Action messages are handled by answer, and its reply is dropped on this path.
    if (message.action) {
        answer(message);
        return;
    }
    if (message.link) {
        openLink(*message.link);
        return;
    }
    presentMainWindow();
    // Presenting may not win focus, so the taskbar is asked to draw attention instead.
    if (!m_mainWindow->isActiveWindow())
        QApplication::alert(m_mainWindow.get());
}

InstanceReply ZorvikApp::answer(const InstanceMessage &message)
{
    adoptActivationToken(message.activationToken);
    if (!message.action)
        return {};
    const InstanceAction &action = *message.action;
    // Any kind other than a QR template is treated as opening transactions.
    const bool qr = action.kind == InstanceAction::Kind::OpenQRTemplate;
    // Asked before the runtime, so a switched-off action never touches the navigation.
    const std::optional<ShortcutIntentError> error =
        !m_shortcutsPreferences->enabled()
            ? std::optional<ShortcutIntentError>(ShortcutIntentError::Kind::Disabled)
            : (qr ? m_shortcutRuntime->openQRTemplate(action.name, action.amount)
                  : m_shortcutRuntime->openTransactions(action.vs));
    // A failure, including a switched-off integration, goes back as false with the error's text.
    if (error)
        return InstanceReply{false, error->message()};
    return InstanceReply{true, qr ? ShortcutIntentPlanner::qrTemplateReply : ShortcutIntentPlanner::transactionsReply};
}

void ZorvikApp::openLink(const QString &link)
{
    const std::optional<InboundRoute> route = InboundRouter::parse(link);
    // A link the router cannot parse is ignored without showing the window.
    if (!route)
        return;
    // A transition guard may hold the change back; the window comes forward at once.
    m_navigation->apply(*route, activeAccountID());
    presentMainWindow();
}

std::optional<QUuid> ZorvikApp::activeAccountID() const
{
    const VurAccountsModel *accounts = m_services->accounts();
    // No accounts model, no registry or no active account all give no ID.
    const VurAccountRegistry *registry = accounts ? accounts->registry() : nullptr;
    if (!registry)
        return std::nullopt;
    if (const auto active = registry->active())
        return active->id;
    return std::nullopt;
}

bool ZorvikApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow.get()) {
        // Quit is queued so the close finishes first. With a tray, closing only hides the window.
        if (event->type() == QEvent::Close && !m_trayAvailable)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        // Each showing of the window offers the runtime a way to bring it forward again.
        if (event->type() == QEvent::Show)
            m_shortcutRuntime->registerMainWindowPresenter([this] { presentMainWindow(); });
    }
    // Events are only observed here, never swallowed.
    return QObject::eventFilter(watched, event);
}

void ZorvikApp::openAbout()
{
    // Made on first use. If the window is deleted elsewhere the QPointer goes null and a new one
    // is made.
    if (!m_about)
        m_about = new AboutZorvikWindow;
    // Size and position are set only when hidden, so an open About window stays where the user
    // moved it.
    if (!m_about->isVisible()) {
        m_about->adjustSize();
        centreOnScreenOf(m_about, m_mainWindow.get());
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

} // namespace zorvik
