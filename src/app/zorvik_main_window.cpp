/*
 * Builds the main window's widgets and keeps its size, position and edit commands in step with the
 * rest of the application. The central widget is a scroll area holding a splitter: the sidebar on
 * one side, and on the other a painted column with the privacy notice stacked over the section
 * area. The toolbar carries a spacer and the sync controls, and the undo and redo actions drive
 * the window's own UndoManager. present() places the window once through placeOnScreen(). Move and
 * resize events then track the normal rectangle, and rememberPlacement() stores it on hide, on
 * quit and when the session manager asks. The minimum size is recomputed on show and on screen
 * change, and an event filter on the toolbar resizes the content's minimum whenever the toolbar's
 * height changes.
 */
#include "app/zorvik_main_window.h"
#include "app/window_placement.h"
#include "platform/settings_store.h"

#include "ui/fx/currency_alert_window_presenter.h"
#include "ui/shell/quick_actions_palette.h"

#include "core/accounts/token_settings_model.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/shell/main_window_rules.h"
#include "core/kit/undo_manager.h"
#include "ui/accounts/sync_toolbar_group.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/fx/currency_alert_window_presenter.h"
#include "ui/shell/dashboard_sidebar.h"
#include "ui/shell/privacy_notice.h"
#include "ui/shell/section_area.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace zorvik {

namespace {

// The column beside the sidebar, on the screens' background.
class DetailColumn final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // The colour is read from the theme on every paint, so a repaint after a theme change shows
    // the new background.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), VessaTheme::background());
    }
};

} // namespace

ZorvikMainWindow::ZorvikMainWindow(const ViewEnvironment &environment, ScreenFactory factory, QWidget *parent)
    : QMainWindow(parent), m_undoManager(new UndoManager(this)), m_environment(environment.withUsesGlobalSync(true))
{
    // The undo manager is put into the window's copy of the environment before any content is
    // built, so the sidebar, section area and sync group made below all receive this window's
    // manager.
    m_environment.undoManager = m_undoManager;
    vessaSetIdentifier(this, QStringLiteral("main-window"));

    // Below the content's minimum (a small screen) the whole content scrolls rather than
    // being cut at the bottom.
    m_content = new QScrollArea(this);
    m_content->setObjectName(QStringLiteral("main-content"));
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setWidgetResizable(true);
    m_content->viewport()->setAutoFillBackground(false);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("main-split"));
    // Neither pane can be dragged down to zero width.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_sidebar = new DashboardSidebar(m_environment, m_splitter);
    m_sidebar->setMaximumWidth(sidebarMaximumWidth);

    auto *detail = new DetailColumn(m_splitter);
    detail->setObjectName(QStringLiteral("detail-column"));
    auto *stack = new QVBoxLayout(detail);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_privacyNotice = new PrivacyNotice(m_environment.privacy, detail);
    stack->addWidget(m_privacyNotice);
    m_sectionArea = new SectionArea(m_environment, std::move(factory), detail);
    stack->addWidget(m_sectionArea, 1);

    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(detail);
    // Extra width from resizing the window goes to the detail column only. The initial split of
    // 1280 is 230 for the sidebar and 1050 for the detail column.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({sidebarInitialWidth, initialWidth - sidebarInitialWidth});
    // Larger text widens the sidebar up to its maximum, so its titles keep their room
    // beside the badges.
    vessaKeepInStep(m_sidebar, "_sidebarWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { fitSidebarToTextSize(); });
    m_content->setWidget(m_splitter);
    setCentralWidget(m_content);

    m_toolbar = addToolBar(QStringLiteral("Zorvik"));
    m_toolbar->setObjectName(QStringLiteral("main-toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContentsMargins(12, 4, 12, 4);
    // Flat, in the window's colours, rather than the desktop style's gradient.
    vessaKeepInStep(m_toolbar, "_mainToolbarStyle", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged,
                    [this] {
                        // The style sheet is rebuilt on each appearance change from the theme's
                        // current colours, written as ARGB hex.
                        m_toolbar->setStyleSheet(
                            QStringLiteral("QToolBar { background: %1; border: none; border-bottom: 1px solid %2; }")
                                .arg(VessaTheme::background().name(QColor::HexArgb),
                                     VessaTheme::border().name(QColor::HexArgb)));
                    });
    // The expanding spacer pushes the sync group to the toolbar's trailing end.
    auto *spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_syncGroup = new SyncToolbarGroup(m_environment, m_toolbar);
    m_toolbar->addWidget(m_syncGroup);
    // Larger text makes the toolbar taller; the content below it gives way.
    m_toolbar->installEventFilter(this);
    // The filter only reacts to later resize, show and hide events, so the splitter's starting
    // minimum is set here.
    fitContentBelowToolbar();

    m_undo = new QAction(this);
    m_undo->setObjectName(QStringLiteral("command-undo"));
    m_undo->setShortcut(QKeySequence::Undo);
    connect(m_undo, &QAction::triggered, m_undoManager, &UndoManager::undo);
    m_redo = new QAction(this);
    m_redo->setObjectName(QStringLiteral("command-redo"));
    // A fixed Ctrl+Shift+Z is used here rather than the platform's standard redo sequence.
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(m_redo, &QAction::triggered, m_undoManager, &UndoManager::redo);
    connect(m_undoManager, &UndoManager::changed, this, &ZorvikMainWindow::refreshEditCommands);
    // This call sets the texts and enabled states before the first change signal arrives.
    refreshEditCommands();

    connect(m_environment.privacy, &PrivacyPreferences::isEnabledChanged, this, &ZorvikMainWindow::refreshTitle);
    // Without a registry the title follows only the privacy setting.
    if (VurAccountRegistry *registry = m_environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, &ZorvikMainWindow::refreshTitle);
    refreshTitle();
    m_quickActions = new QuickActionsPresenter(m_environment, this);
    resize(initialWidth, initialHeight);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ZorvikMainWindow::rememberPlacement);
    // The session manager asks before it ends the session; a logout is never refused.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &ZorvikMainWindow::rememberPlacement);
}

// With no registry or no active account, no label is passed, and mainWindowTitle decides the
// wording together with the privacy flag.
void ZorvikMainWindow::refreshTitle()
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    const auto active = registry ? registry->active() : std::nullopt;
    setWindowTitle(mainWindowTitle(m_environment.privacy->isEnabled(),
                                   active ? std::optional(active->label) : std::nullopt));
}

// The texts are built from the names of the next undo and redo steps, and each action is disabled
// when its stack has nothing to run.
void ZorvikMainWindow::refreshEditCommands()
{
    m_undo->setText(undoCommandTitle(m_undoManager->undoActionName()));
    m_undo->setEnabled(m_undoManager->canUndo());
    m_redo->setText(redoCommandTitle(m_undoManager->redoActionName()));
    m_redo->setEnabled(m_undoManager->canRedo());
}

void ZorvikMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A placed window has its minimum from the placement; changing it now, with the real
    // frame known, would resize the window it just got.
    if (!m_placed)
        fitMinimumToScreen();
    // showEvent runs on every show, so Qt::UniqueConnection keeps repeated shows from stacking
    // duplicate screen-change connections.
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &ZorvikMainWindow::fitMinimumToScreen, Qt::UniqueConnection);
    // The keychain may have changed while the window was away.
    if (m_environment.tokenSettings)
        m_environment.tokenSettings->refresh();
    // Opening a rate alert's notification brings this window forward on the currencies.
    if (m_environment.currencyAlerts && m_environment.navigation)
        CurrencyAlertWindowPresenter::install(*m_environment.currencyAlerts, *m_environment.navigation, this);
}

void ZorvikMainWindow::placeOnScreen()
{
    // The flag is set before the screen check, so present() does not try to place the window again
    // even when there is no screen.
    m_placed = true;
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QList<QRect> screens;
    for (QScreen *s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    const auto remembered = m_environment.settings ? storedWindowPlacement(*m_environment.settings) : std::nullopt;
    // The minimum is applied before the geometry is set, and the same minimum is passed to the
    // placement choice.
    fitMinimumToScreen();
    const WindowPlacement placement =
        chooseWindowPlacement(remembered, screens, screen->availableGeometry(), assumedFrame(),
                              QSize(initialWidth, initialHeight), minimumWindowSize());
    // Seeding the normal rectangle here gives rememberPlacement() a rectangle even if the window
    // opens maximised and never moves in the normal state.
    m_normalRect = placement.rect;
    setGeometry(placement.rect);
    // Maximising after setGeometry leaves the chosen rectangle as the one the window restores to.
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QMargins ZorvikMainWindow::assumedFrame() const
{
    const QMargins known = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Frame margins are null before the native window exists or before the window manager reports
    // them; the estimate stands in until then.
    return known.isNull() ? estimatedWindowFrame : known;
}

QSize ZorvikMainWindow::minimumWindowSize() const
{
    // The menu bar comes on top of the content's minimum; the toolbar lies within it, as
    // it would in the title bar.
    int bars = 0;
    if (QWidget *menu = menuWidget(); menu && !menu->isHidden())
        bars += menu->sizeHint().height();
    // The toolbar only raises the height when it is taller than 720. For example, with a 24 px
    // menu bar the wanted size is 1024 × 744. If the screen's available area minus the frame is
    // 1280 × 740, the result is bounded to 1024 × 740 and the scroll area makes up the difference.
    const QSize wanted(minimumContentWidth, std::max(minimumContentHeight, toolbarHeight()) + bars);
    QScreen *screen = this->screen();
    if (!screen)
        return wanted;
    const QSize room = screen->availableGeometry().marginsRemoved(assumedFrame()).size();
    return wanted.boundedTo(room);
}

void ZorvikMainWindow::fitMinimumToScreen()
{
    setMinimumSize(minimumWindowSize());
}

void ZorvikMainWindow::fitSidebarToTextSize()
{
    const qreal factor = VessaTextPreferences::shared().factor();
    // For example, with a factor of 1.2 the minimum is min(280, 264) = 264 and the ideal width is
    // clamp(276, 264, 280) = 276. With 1.5 both become 280.
    const int minimum = std::min(sidebarMaximumWidth, qRound(sidebarMinimumWidth * factor));
    const int ideal = std::clamp(qRound(sidebarInitialWidth * factor), minimum, sidebarMaximumWidth);
    m_sidebar->setMinimumWidth(minimum);
    const QList<int> sizes = m_splitter->sizes();
    // The combined width of the two panes is kept: the detail column gets whatever the sidebar
    // gives up or takes, and never less than zero.
    m_splitter->setSizes({ideal, std::max(0, sizes.value(0) + sizes.value(1) - ideal)});
}

int ZorvikMainWindow::toolbarHeight() const
{
    // A toolbar hidden by the user takes no height at all.
    if (m_toolbar->isHidden())
        return 0;
    // Before the first layout the toolbar has no height yet; its hint stands in.
    return m_toolbar->isVisible() ? m_toolbar->height() : m_toolbar->sizeHint().height();
}

void ZorvikMainWindow::fitContentBelowToolbar()
{
    // With a 40 px toolbar the splitter's minimum height is 680, so toolbar and content together
    // still need 720. A toolbar taller than 720 leaves the splitter with a minimum of zero.
    m_splitter->setMinimumSize(minimumContentWidth, std::max(0, minimumContentHeight - toolbarHeight()));
}

bool ZorvikMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Resize, show and hide are the events that can change toolbarHeight(); the event is passed on
    // in every case.
    if (watched == m_toolbar && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                                 || event->type() == QEvent::Hide))
        fitContentBelowToolbar();
    return QMainWindow::eventFilter(watched, event);
}

void ZorvikMainWindow::rememberPlacement()
{
    // There is nothing to store before the first placement or without a settings store.
    if (!m_placed || !m_environment.settings)
        return;
    const bool maximized = isMaximized();
    // While maximised, geometry() is the maximised frame, so the window's restore rectangle is
    // used, falling back to the normal rectangle that was tracked.
    const QRect normal = maximized && normalGeometry().isValid() ? normalGeometry() : m_normalRect;
    if (!normal.isValid())
        return;
    // Hiding the window is no choice of the user's: a placement this version cannot read (a
    // newer one's) stays, and an unchanged one is not written again.
    SettingsStore &settings = *m_environment.settings;
    const WindowPlacement placement{normal, maximized};
    // A stored value that this code cannot read is left in place, and an equal placement is not
    // written again. The store's result is ignored.
    if (!settings.holdsUnreadable(windowPlacementKey) && storedWindowPlacement(settings) != placement)
        (void)storeWindowPlacement(settings, placement);
}

void ZorvikMainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Only geometry in the normal state is recorded, so maximising, going full screen or
    // minimising does not overwrite the rectangle to restore.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalRect = geometry();
}

void ZorvikMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalRect = geometry();
}

void ZorvikMainWindow::hideEvent(QHideEvent *event)
{
    // The placement is stored before the base handler runs, while the window's state and geometry
    // are still those it was hidden in.
    rememberPlacement();
    QMainWindow::hideEvent(event);
}

void ZorvikMainWindow::present()
{
    if (!m_placed)
        placeOnScreen();
    // A minimised window has to be restored with showNormal(); show() alone would leave it
    // minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    // Raising and activating bring an already visible window to the front and give it focus.
    raise();
    activateWindow();
}

} // namespace zorvik

#include "zorvik_main_window.moc"
