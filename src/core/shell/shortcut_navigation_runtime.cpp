/*
 * Turns command-line actions into navigation. Each open call has ShortcutIntentPlanner build a
 * plan using the current enabled preference. execute either returns the planner's error or applies
 * the route and marks a window presentation as owed. That flag persists until a presenter is
 * registered, so an action that arrives before any main window exists still brings the window
 * forward later.
 */
#include "core/shell/shortcut_navigation_runtime.h"

#include "core/integrations/shortcuts_preferences.h"
#include "core/shell/dashboard_navigation.h"

namespace zorvik {

ShortcutNavigationRuntime::ShortcutNavigationRuntime(ShortcutsPreferences &preferences,
                                                     DashboardNavigation &navigation, ActiveAccount activeAccountID,
                                                     QObject *parent)
    : QObject(parent), m_preferences(preferences), m_navigation(navigation),
      m_activeAccountID(std::move(activeAccountID))
{
}

std::optional<ShortcutIntentError> ShortcutNavigationRuntime::openQRTemplate(const std::optional<QString> &name,
                                                                             const std::optional<QString> &amount)
{
    // The preference is read on each call, so toggling it affects the next action.
    return execute(ShortcutIntentPlanner::route(name, amount, m_preferences.enabled()));
}

std::optional<ShortcutIntentError> ShortcutNavigationRuntime::openTransactions(const QString &vs)
{
    return execute(ShortcutIntentPlanner::transactions(vs, m_preferences.enabled()));
}

void ShortcutNavigationRuntime::registerMainWindowPresenter(Presenter presenter)
{
    m_presentMainWindow = std::move(presenter);
    presentIfOwed();
}

std::optional<ShortcutIntentError> ShortcutNavigationRuntime::execute(const ShortcutPlan &plan)
{
    if (const auto *error = std::get_if<ShortcutIntentError>(&plan))
        return *error;
    // An empty ActiveAccount function gives no account instead of being called, since calling an
    // empty std::function throws.
    const std::optional<QUuid> account = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    // A transition guard may hold the change back; the window comes forward regardless.
    m_navigation.apply(std::get<InboundRoute>(plan), account);
    // Setting the flag when it is already true fires no second signal.
    setPendingWindowPresentation(true);
    presentIfOwed();
    return std::nullopt;
}

void ShortcutNavigationRuntime::setPendingWindowPresentation(bool pending)
{
    if (pending == m_pendingWindowPresentation)
        return;
    m_pendingWindowPresentation = pending;
    Q_EMIT pendingWindowPresentationChanged();
}

void ShortcutNavigationRuntime::presentIfOwed()
{
    if (!m_pendingWindowPresentation || !m_presentMainWindow)
        return;
    setPendingWindowPresentation(false);
    // A copy is called so that a presenter that registers a replacement does not destroy the
    // function while it runs.
    const Presenter presenter = m_presentMainWindow;
    presenter();
}

} // namespace zorvik
