#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenuBar;

namespace zorvik {

class DashboardNavigation;

// The application's own menu commands: settings, About, bringing the main window back
// and quitting. Windows are opened through the operations given, so a command never
// makes a second main window.
class ZorvikCommands : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<void()>;

    ZorvikCommands(DashboardNavigation *navigation, Operation presentMainWindow, Operation openAbout,
                   QObject *parent = nullptr);

    QAction *settingsAction() const { return m_settings; }
    QAction *aboutAction() const { return m_about; }
    QAction *openMainAction() const { return m_openMain; }
    QAction *quitAction() const { return m_quit; }

    // The menus of a window's menu bar: "Zorvik", then the edit menu's two commands under
    // "Úpravy", then "Zobrazení", "Přejít", "Okno" and "Nápověda".
    void populate(QMenuBar *menuBar, QAction *undo, QAction *redo) const;

private:
    DashboardNavigation *m_navigation;
    Operation m_presentMainWindow;
    Operation m_openAbout;
    QAction *m_settings;
    QAction *m_about;
    QAction *m_openMain;
    QAction *m_quit;
};

} // namespace zorvik
