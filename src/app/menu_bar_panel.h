#pragma once

#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QSystemTrayIcon;

namespace zorvik {

class MenuBarDashboard;
class MenuBarFiguresModel;
class VessaButton;

// The small window of the tray icon, holding the summary of the active account.
class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 360;

    // `asWindow`: a small ordinary window (no tray to anchor a popup to). `figures`: the
    // container's, so that opening only paints them; the panel makes its own without them.
    MenuBarPanel(const ViewEnvironment &environment, std::function<void()> openMain, std::function<void()> quit,
                 bool asWindow, MenuBarFiguresModel *figures = nullptr, QWidget *parent = nullptr);

    // Kept free at the screen's edges.
    static constexpr int screenMargin = 8;

    MenuBarDashboard *dashboard() const { return m_dashboard; }
    VessaButton *openButton() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // As tall as the summary needs at the panel's width, up to the screen's height.
    void fitHeight();
    // The summary's own height at the panel's width.
    int wantedHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MenuBarDashboard *m_dashboard;
    QScrollArea *m_scroll;
};

// The icon in the system tray and its panel; without a tray the panel is a window that
// "Okno → Souhrn" opens.
class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    MenuBarExtra(const ViewEnvironment &environment, MenuBarFiguresModel *figures, std::function<void()> openMain,
                 std::function<void()> quit, bool trayAvailable, QObject *parent = nullptr);
    ~MenuBarExtra() override;

    bool hasTray() const { return m_tray != nullptr; }
    QSystemTrayIcon *tray() const { return m_tray; }
    MenuBarPanel *panel() const { return m_panel; }
    // Shows the panel beside the icon, or hides it when shown. Without a tray the panel
    // window opens centred on the screen of `over` (the main window).
    void toggle(const QWidget *over = nullptr);
    // Shows the panel, or brings it forward when it is already shown (behind the main
    // window, say): what a window command asks for.
    void present(const QWidget *over = nullptr);

private:
    void place();

    ViewEnvironment m_environment;
    MenuBarFiguresModel *m_figures;
    std::function<void()> m_openMain;
    std::function<void()> m_quit;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<MenuBarPanel> m_panel;
};

} // namespace zorvik
