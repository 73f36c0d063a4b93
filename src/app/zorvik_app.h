#pragma once

#include "app/vur_app_platform.h"
#include "app/screen_factory.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

namespace zorvik {

class AboutZorvikWindow;
class ApplicationShortcuts;
class MenuBarExtra;
struct InstanceMessage;
struct InstanceReply;
class ShortcutNavigationRuntime;
class ShortcutsPreferences;
class DashboardNavigation;
class VurAppServices;
class WorkspaceCommands;
class ZorvikCommands;
class ZorvikMainWindow;

// The application's long-lived objects, made once before anything is shown: the service
// container, the navigation, the menu commands and the main window. The About window is
// made on first request and then reused.
class ZorvikApp : public QObject {
    Q_OBJECT
public:
    // Without a system tray there is no icon, the summary panel is a window of the "Okno"
    // menu, and closing the main window quits.
    explicit ZorvikApp(const VurAppPlatform &platform, ScreenFactory factory = ScreenFactory(),
                       QObject *parent = nullptr, bool trayAvailable = false);
    ~ZorvikApp() override;

    VurAppServices &services() const { return *m_services; }
    DashboardNavigation &navigation() const { return *m_navigation; }
    ZorvikCommands &commands() const { return *m_commands; }
    WorkspaceCommands &workspaceCommands() const { return *m_workspaceCommands; }
    ZorvikMainWindow *mainWindow() const { return m_mainWindow.get(); }
    // Null until "O Zorvik" was chosen.
    AboutZorvikWindow *aboutWindow() const;

    // Shows the one main window and brings the application forward.
    void presentMainWindow();
    // Opens the About window, or brings the open one forward.
    void openAbout();
    MenuBarExtra &menuBarExtra() const { return *m_menuBarExtra; }
    ShortcutsPreferences &shortcutsPreferences() const { return *m_shortcutsPreferences; }
    ShortcutNavigationRuntime &shortcutRuntime() const { return *m_shortcutRuntime; }
    // A later launch's message. A bare launch brings the main window forward (shown again
    // when closed); a link is routed and comes forward only when accepted.
    void receive(const InstanceMessage &message);
    // A command-line action from a later launch, run here; its reply goes back to the caller.
    InstanceReply answer(const InstanceMessage &message);
    // A "zorvik:" link: a refused one changes nothing and shows nothing.
    void openLink(const QString &link);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QUuid> activeAccountID() const;

    std::unique_ptr<VurAppServices> m_services;
    std::unique_ptr<DashboardNavigation> m_navigation;
    std::unique_ptr<ShortcutsPreferences> m_shortcutsPreferences;
    std::unique_ptr<ShortcutNavigationRuntime> m_shortcutRuntime;
    std::unique_ptr<ZorvikCommands> m_commands;
    // Last: its screens go before the models they read.
    std::unique_ptr<ZorvikMainWindow> m_mainWindow;
    QPointer<AboutZorvikWindow> m_about;
    std::unique_ptr<WorkspaceCommands> m_workspaceCommands;
    std::unique_ptr<ApplicationShortcuts> m_shortcuts;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    bool m_trayAvailable = false;
};

} // namespace zorvik
