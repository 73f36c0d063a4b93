#pragma once

#include "app/vur_app_platform.h"
#include "ui/shell/screen_factory.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace zorvik {

class AboutZorvikWindow;
class DashboardNavigation;
class VurAppServices;
class ZorvikCommands;
class ZorvikMainWindow;

// The application's long-lived objects, made once before anything is shown: the service
// container, the navigation, the menu commands and the main window. The About window is
// made on first request and then reused.
class ZorvikApp : public QObject {
    Q_OBJECT
public:
    explicit ZorvikApp(const VurAppPlatform &platform, ScreenFactory factory = ScreenFactory(),
                       QObject *parent = nullptr);
    ~ZorvikApp() override;

    VurAppServices &services() const { return *m_services; }
    DashboardNavigation &navigation() const { return *m_navigation; }
    ZorvikCommands &commands() const { return *m_commands; }
    ZorvikMainWindow *mainWindow() const { return m_mainWindow.get(); }
    // Null until "O Zorvik" was chosen.
    AboutZorvikWindow *aboutWindow() const;

    // Shows the one main window and brings the application forward.
    void presentMainWindow();
    // Opens the About window, or brings the open one forward.
    void openAbout();

private:
    std::unique_ptr<VurAppServices> m_services;
    std::unique_ptr<DashboardNavigation> m_navigation;
    std::unique_ptr<ZorvikCommands> m_commands;
    // Last: its screens go before the models they read.
    std::unique_ptr<ZorvikMainWindow> m_mainWindow;
    QPointer<AboutZorvikWindow> m_about;
};

} // namespace zorvik
