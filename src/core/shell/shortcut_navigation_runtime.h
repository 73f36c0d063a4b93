#pragma once

#include "core/integrations/shortcut_intent_planner.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class DashboardNavigation;
class ShortcutsPreferences;

// The one way a command-line action reaches the main window: it applies the planned
// route for the active account and brings the window forward, or remembers to as soon as
// a main window registers its presenter. Main thread only; lives as long as the process.
class ShortcutNavigationRuntime : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pendingWindowPresentation READ pendingWindowPresentation NOTIFY pendingWindowPresentationChanged)

public:
    using ActiveAccount = std::function<std::optional<QUuid>()>;
    using Presenter = std::function<void()>;

    ShortcutNavigationRuntime(ShortcutsPreferences &preferences, DashboardNavigation &navigation,
                              ActiveAccount activeAccountID, QObject *parent = nullptr);

    ShortcutsPreferences &preferences() const { return m_preferences; }
    bool pendingWindowPresentation() const { return m_pendingWindowPresentation; }

    std::optional<ShortcutIntentError> openQRTemplate(const std::optional<QString> &name,
                                                      const std::optional<QString> &amount);
    std::optional<ShortcutIntentError> openTransactions(const QString &vs);

    // Replaces the presenter before; a presentation still owed is made now, once.
    void registerMainWindowPresenter(Presenter presenter);

Q_SIGNALS:
    void pendingWindowPresentationChanged();

private:
    std::optional<ShortcutIntentError> execute(const ShortcutPlan &plan);
    void setPendingWindowPresentation(bool pending);
    // Cleared before the call, so a presenter that leads to a new registration runs once.
    void presentIfOwed();

    ShortcutsPreferences &m_preferences;
    DashboardNavigation &m_navigation;
    ActiveAccount m_activeAccountID;
    Presenter m_presentMainWindow;
    bool m_pendingWindowPresentation = false;
};

} // namespace zorvik
