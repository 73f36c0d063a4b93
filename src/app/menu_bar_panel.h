#pragma once

#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QSystemTrayIcon;

namespace zorvik {

class VessaButton;

// The small window of the tray icon: the stored balance, the synchronisation state and
// the way back to the main window. Until the menu-bar summary is built it shows what
// the sidebar already knows.
class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 360;

    // `asWindow`: a small ordinary window (no tray to anchor a popup to).
    MenuBarPanel(const ViewEnvironment &environment, std::function<void()> openMain, bool asWindow,
                 QWidget *parent = nullptr);

    VessaButton *openButton() const { return m_open; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VessaButton *m_open;
};

// The icon in the system tray and its panel; without a tray the panel is a window that
// "Okno → Souhrn" opens.
class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    MenuBarExtra(const ViewEnvironment &environment, std::function<void()> openMain, bool trayAvailable,
                 QObject *parent = nullptr);
    ~MenuBarExtra() override;

    bool hasTray() const { return m_tray != nullptr; }
    QSystemTrayIcon *tray() const { return m_tray; }
    MenuBarPanel *panel() const { return m_panel; }
    // Shows the panel beside the icon, or hides it when shown.
    void toggle();

private:
    void place();

    ViewEnvironment m_environment;
    std::function<void()> m_openMain;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<MenuBarPanel> m_panel;
};

} // namespace zorvik
