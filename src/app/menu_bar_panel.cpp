/*
 * MenuBarExtra keeps a tray icon when the desktop has a tray, and creates a MenuBarPanel on first
 * use to show the dashboard summary. With a tray the panel is a popup placed beside the icon;
 * without one it is an ordinary window centred over a given widget. The panel wraps the dashboard
 * in a scroll area, filters its layout requests and resizes itself to the height the dashboard
 * needs at the fixed width, capped by the screen. The scroll area and dashboard do not fill their
 * backgrounds, so the panel paints background and border itself. Acting on the dashboard hides the
 * panel only in popup mode.
 */
#include "app/menu_bar_panel.h"

#include "app/window_placement.h"

#include "ui/design/vessa_button.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_theme.h"
#include "ui/overview/menu_bar_dashboard.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <algorithm>

namespace zorvik {

MenuBarPanel::MenuBarPanel(const ViewEnvironment &environment, std::function<void()> openMain,
                           std::function<void()> quit, bool asWindow, MenuBarFiguresModel *figures,
                           QWidget *parent)
    : QWidget(parent, asWindow ? Qt::Window : Qt::Popup)
{
    setObjectName(QStringLiteral("menu-bar-panel"));
    setWindowTitle(QStringLiteral("Zorvik"));
    setFixedWidth(panelWidth);
    VessaTheme::bindForeground(this, VessaTheme::Token::Text);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Taller than the screen (the largest text on a small one), the summary scrolls
    // instead of leaving its buttons below the screen's edge.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The dashboard gets both callbacks, so opening the main window or quitting runs from its
    // buttons.
    m_dashboard = new MenuBarDashboard(environment, {std::move(openMain), std::move(quit)}, figures);
    m_scroll->setWidget(m_dashboard);
    // Set after setWidget(), which turns it on: the panel paints the background.
    m_dashboard->setAutoFillBackground(false);
    // Every layout request of the dashboard reaches eventFilter, which refits the panel's height.
    m_dashboard->installEventFilter(this);
    column->addWidget(m_scroll);
    connect(m_dashboard, &MenuBarDashboard::acted, this, [this] {
        // Only the popup hides after an action; the standalone window stays open.
        if (windowFlags().testFlag(Qt::Popup))
            hide();
    });
}

VessaButton *MenuBarPanel::openButton() const
{
    return m_dashboard->openButton();
}

int MenuBarPanel::wantedHeight() const
{
    // The height is asked for at the panel's fixed width when the dashboard supports
    // height-for-width; otherwise its size hint's height is used.
    return m_dashboard->hasHeightForWidth() ? m_dashboard->heightForWidth(panelWidth)
                                            : m_dashboard->sizeHint().height();
}

void MenuBarPanel::fitHeight()
{
    int height = wantedHeight();
    // Before the panel is shown it may have no screen, so the primary screen is used. With no
    // screen at all, the height stays uncapped.
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shownOn) {
        // A window's title bar counts too: known once shown, the style's guess before.
        int frame = 0;
        if (!windowFlags().testFlag(Qt::Popup)) {
            frame = frameGeometry().height() - geometry().height();
            if (frame <= 0)
                frame = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        }
        // For example, an available height of 1000 with a frame of 30 caps the panel at 1000 − 16
        // − 30 = 954.
        height = std::min(height, shownOn->availableGeometry().height() - 2 * screenMargin - frame);
    }
    // At least 1, so a screen smaller than its margins still gives a valid size.
    resize(panelWidth, std::max(height, 1));
}

bool MenuBarPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A window does not follow the height its wrapped texts need at its fixed width by
    // itself (adjustSize() measures at the width the texts would like).
    if (watched == m_dashboard && event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void MenuBarPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VessaTheme::background());
    painter.setPen(VessaTheme::border());
    // The rectangle is shrunk by one so the right and bottom edges of the border fall inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

MenuBarExtra::MenuBarExtra(const ViewEnvironment &environment, MenuBarFiguresModel *figures,
                           std::function<void()> openMain, std::function<void()> quit, bool trayAvailable,
                           QObject *parent)
    : QObject(parent), m_environment(environment), m_figures(figures), m_openMain(std::move(openMain)), m_quit(std::move(quit))
{
    // Without a tray m_tray stays null, and present() uses that to build the panel as a window.
    if (!trayAvailable)
        return;
    m_tray = new QSystemTrayIcon(this);
    m_tray->setToolTip(QStringLiteral("Zorvik"));
    const auto paint = [this] {
        // The icon is drawn in the theme's text colour and repainted whenever the appearance
        // changes.
        m_tray->setIcon(VessaSymbols::icon(QStringLiteral("chart.line.uptrend.xyaxis"), VessaTheme::text(), 32));
    };
    paint();
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, paint);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a click or a double click toggles the panel; other activation reasons are ignored.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            toggle();
    });
    m_tray->show();
}

MenuBarExtra::~MenuBarExtra()
{
    // The panel is created without a parent, so the extra deletes it. QPointer makes this a no-op
    // if it is already gone.
    delete m_panel;
}

void MenuBarExtra::toggle(const QWidget *over)
{
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    present(over);
}

void MenuBarExtra::present(const QWidget *over)
{
    if (m_panel && m_panel->isVisible()) {
        m_panel->raise();
        m_panel->activateWindow();
        return;
    }
    if (!m_panel)
        m_panel = new MenuBarPanel(m_environment, m_openMain, m_quit, !m_tray, m_figures);
    // The height is fitted before placing, so place() works with the panel's final size.
    m_panel->fitHeight();
    if (m_tray)
        place();
    else
        centreOnScreenOf(m_panel, over);
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    // Focus goes to the open button, so the keyboard can act on the panel at once.
    m_panel->openButton()->setFocus();
}

void MenuBarExtra::place()
{
    // The screen under the icon's centre is used when the desktop reports the icon's geometry;
    // otherwise the primary screen.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect icon = m_tray->geometry();
    if (!icon.isEmpty())
        screen = QGuiApplication::screenAt(icon.center()) ? QGuiApplication::screenAt(icon.center()) : screen;
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = m_panel->size();
    // Beside the icon; top right when the desktop does not tell where the icon is.
    QPoint at = icon.isEmpty() ? QPoint(area.right() - size.width() - 8, area.top() + 8)
                               : QPoint(icon.center().x() - size.width() / 2,
                                        icon.top() > area.center().y() ? icon.top() - size.height() - 4
                                                                        : icon.bottom() + 4);
    // Clamping keeps the panel inside the screen's available area when the icon is near an edge.
    at.setX(std::clamp(at.x(), area.left(), area.right() - size.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - size.height()));
    m_panel->move(at);
}

} // namespace zorvik
