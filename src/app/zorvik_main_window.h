#pragma once

#include "app/screen_factory.h"
#include "ui/kit/view_environment.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>

class QAction;
class QScrollArea;
class QSplitter;
class QToolBar;

namespace zorvik {

class DashboardSidebar;
class PrivacyNotice;
class QuickActionsPresenter;
class SectionArea;
class SyncToolbarGroup;
class UndoManager;

// The main window: the sidebar beside the screen of the selected section, the privacy
// notice above every screen, the synchronisation controls in the toolbar, and the
// window's own undo steps behind the edit menu. Its title names the active account
// unless privacy mode hides it.
class ZorvikMainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int initialWidth = 1280;
    static constexpr int initialHeight = 900;
    static constexpr int minimumContentWidth = 1024;
    static constexpr int minimumContentHeight = 720;
    static constexpr int sidebarMinimumWidth = 220;
    static constexpr int sidebarInitialWidth = 230;
    static constexpr int sidebarMaximumWidth = 280;

    // `environment` is the application's; the window gives its content its own undo
    // manager and tells it that the toolbar carries the synchronisation controls.
    ZorvikMainWindow(const ViewEnvironment &environment, ScreenFactory factory, QWidget *parent = nullptr);

    const ViewEnvironment &environment() const { return m_environment; }
    UndoManager *undoManager() const { return m_undoManager; }
    DashboardSidebar *sidebar() const { return m_sidebar; }
    SectionArea *sectionArea() const { return m_sectionArea; }
    PrivacyNotice *privacyNotice() const { return m_privacyNotice; }
    QSplitter *splitter() const { return m_splitter; }
    QToolBar *toolbar() const { return m_toolbar; }
    // The synchronisation controls, at the toolbar's trailing end.
    SyncToolbarGroup *syncToolbarGroup() const { return m_syncGroup; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QuickActionsPresenter *quickActions() const { return m_quickActions; }

    // Shows the window, restores it when minimised and brings it forward. The first time
    // it opens where it was left, or fitted to the screen.
    void present();
    // Puts the window where it was left when that is on a screen, else fits it to the
    // screen it opens on.
    void placeOnScreen();
    // Keeps the size, position and maximised state for the next run.
    void rememberPlacement();
    // The frame the window manager puts around the window, estimated until it is known.
    QMargins assumedFrame() const;
    // The content's minimum with the menu bar, no larger than the room on the window's
    // screen: on a smaller screen the content scrolls instead. The toolbar counts within
    // the content's minimum height, so a 1280 × 800 screen shows the whole window.
    QSize minimumWindowSize() const;

    QMenu *createPopupMenu() override { return nullptr; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitMinimumToScreen();
    // The sidebar's minimum and width follow the text size, within its maximum.
    void fitSidebarToTextSize();
    // The content below the toolbar keeps what the toolbar leaves of the minimum height.
    void fitContentBelowToolbar();
    int toolbarHeight() const;
    void refreshTitle();
    void refreshEditCommands();

    UndoManager *m_undoManager;
    ViewEnvironment m_environment;
    QScrollArea *m_content;
    QSplitter *m_splitter;
    DashboardSidebar *m_sidebar;
    PrivacyNotice *m_privacyNotice;
    SectionArea *m_sectionArea;
    QToolBar *m_toolbar;
    SyncToolbarGroup *m_syncGroup;
    QAction *m_undo;
    QAction *m_redo;
    QuickActionsPresenter *m_quickActions;
    bool m_placed = false;
    QRect m_normalRect;
};

} // namespace zorvik
