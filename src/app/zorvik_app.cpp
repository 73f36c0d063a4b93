#include "app/zorvik_app.h"

#include "app/about_zorvik_window.h"
#include "app/vur_app_services.h"
#include "app/zorvik_commands.h"
#include "app/zorvik_main_window.h"
#include "core/shell/dashboard_navigation.h"

#include <QMenuBar>

namespace zorvik {

ZorvikApp::ZorvikApp(const VurAppPlatform &platform, ScreenFactory factory, QObject *parent)
    : QObject(parent), m_services(std::make_unique<VurAppServices>(platform)),
      m_navigation(std::make_unique<DashboardNavigation>(platform.clock))
{
    m_commands = std::make_unique<ZorvikCommands>(
        m_navigation.get(), [this] { presentMainWindow(); }, [this] { openAbout(); });
    m_mainWindow = std::make_unique<ZorvikMainWindow>(
        m_services->viewEnvironment(*m_navigation), std::move(factory));
    m_commands->populate(m_mainWindow->menuBar(), m_mainWindow->undoAction(), m_mainWindow->redoAction());
}

ZorvikApp::~ZorvikApp()
{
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

void ZorvikApp::openAbout()
{
    if (!m_about)
        m_about = new AboutZorvikWindow;
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

} // namespace zorvik
