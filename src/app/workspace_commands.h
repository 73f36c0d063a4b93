#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenuBar;
class QWidget;

namespace zorvik {

class DashboardNavigation;
class PrivacyPreferences;

// The keyboard's way into the main window's work: searching the shown screen, the quick
// actions, three screens, privacy mode, the overview's customisation and the help on
// controls. Each command changes shared state only, then brings the main window forward.
class WorkspaceCommands : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<void()>;

    // `mainWindow` is where the search target and the sheets are looked for.
    WorkspaceCommands(DashboardNavigation *navigation, PrivacyPreferences *privacy, QWidget *mainWindow,
                      Operation presentMainWindow, QObject *parent = nullptr);

    QAction *searchAction() const { return m_search; }
    QAction *quickActionsAction() const { return m_quickActions; }
    QAction *transactionsAction() const { return m_transactions; }
    QAction *subscriptionsAction() const { return m_subscriptions; }
    QAction *currenciesAction() const { return m_currencies; }
    QAction *privacyAction() const { return m_privacyToggle; }
    QAction *customizeOverviewAction() const { return m_customizeOverview; }
    QAction *accessibilityAction() const { return m_accessibility; }

    // Adds the commands to the menus "Úpravy", "Přejít", "Zobrazení" and "Nápověda".
    void populate(QMenuBar *menuBar) const;

    // A dialog is open on the main window, or any modal window is active.
    bool sheetShowing() const;

private:
    QAction *command(const QString &title, const QString &identifier, const QKeySequence &key,
                     const QString &symbol = {});
    void refreshSearch();

    DashboardNavigation *m_navigation;
    PrivacyPreferences *m_privacy;
    QPointer<QWidget> m_mainWindow;
    Operation m_presentMainWindow;
    QAction *m_search;
    QAction *m_quickActions;
    QAction *m_transactions;
    QAction *m_subscriptions;
    QAction *m_currencies;
    QAction *m_privacyToggle;
    QAction *m_customizeOverview;
    QAction *m_accessibility;
};

// Makes the shortcuts of the given commands work from every window of the application,
// also while a dialog blocks the main window, while the main window is closed, and in
// text fields that claim the keys for themselves (Ctrl+K erases to the line's end).
class ApplicationShortcuts : public QObject {
    Q_OBJECT
public:
    explicit ApplicationShortcuts(QObject *parent = nullptr);
    void watch(const QList<QAction *> &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QAction>> m_actions;
};

} // namespace zorvik
