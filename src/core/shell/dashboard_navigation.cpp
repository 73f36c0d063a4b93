/*
 * Holds the main window's shown section and its pending requests, and routes every navigation
 * through perform, which wraps a change in an action and passes it to runGuarded; runGuarded gives
 * it to the installed transition handler or runs it at once. In this file the private select and
 * requestMovements are called only from inside such actions, so each navigation's steps (clearing
 * transient requests, setting one request, selecting a section) reach the guard as a single step.
 * The plain setters and the take methods write directly and never consult the guard.
 * installTransitionGuard and releaseTransitions pair up through the owner id.
 */
#include "core/shell/dashboard_navigation.h"

#include "core/kit/assign_if_changed.h"
#include "platform/clock.h"

#include <QPointer>

namespace zorvik {

// Only the clock pointer is kept, so apply reads now() when each action actually runs, not when
// the navigation was made.
DashboardNavigation::DashboardNavigation(const Clock *clock, QObject *parent)
    : QObject(parent), m_clock(clock ? clock : &systemClock())
{
}

void DashboardNavigation::perform(std::function<void(DashboardNavigation &)> change)
{
    // The action holds a QPointer rather than this: a guard may keep the action and run it after
    // the navigation is destroyed, and the change is then skipped.
    Action action = [self = QPointer(this), change = std::move(change)] {
        if (self)
            change(*self);
    };
    runGuarded(std::move(action));
}

void DashboardNavigation::runGuarded(Action action)
{
    // The handler may run, defer or drop the action; without one, the action has finished before
    // runGuarded returns.
    if (m_transitionHandler)
        m_transitionHandler(std::move(action));
    else
        action();
}

void DashboardNavigation::showSection(DashboardSection section)
{
    // Clearing inside the same action means a guard that drops the navigation leaves the old
    // requests in place too.
    perform([section](DashboardNavigation &n) {
        n.clearTransientRequests();
        n.select(section);
    });
}

void DashboardNavigation::showOverviewCustomization()
{
    perform([](DashboardNavigation &n) {
        n.select(DashboardSection::Overview);
        // Unlike showSection, the pending requests are left untouched here.
        n.setShowingOverviewCustomization(true);
    });
}

void DashboardNavigation::select(DashboardSection section)
{
    // Unguarded by itself; every call in this file sits inside a performed action.
    assignAndNotify(this, m_selectedSection, OptionalDashboardSection(section),
                    &DashboardNavigation::selectionChanged);
}

void DashboardNavigation::setSelection(const OptionalDashboardSection &section)
{
    // The check runs before perform and compares with the section shown now, so re-selecting it
    // never reaches the guard; a deferred action still compares inside assignAndNotify when it
    // runs.
    if (section == m_selectedSection)
        return;
    perform([section](DashboardNavigation &n) {
        assignAndNotify(&n, n.m_selectedSection, section, &DashboardNavigation::selectionChanged);
    });
}

// ---- plain writes

void DashboardNavigation::setTransactionVSFilter(const OptionalText &value)
{
    assignAndNotify(this, m_transactionVSFilter, value, &DashboardNavigation::transactionVSFilterChanged);
}

void DashboardNavigation::setPendingQRRequest(const OptionalQRPrefillRequest &value)
{
    assignAndNotify(this, m_pendingQRRequest, value, &DashboardNavigation::pendingQRRequestChanged);
}

void DashboardNavigation::setPendingMovementRequest(const OptionalMovementRequest &value)
{
    // No comparison: even writing nullopt over nullopt emits pendingMovementRequestChanged.
    m_pendingMovementRequest = value;
    Q_EMIT pendingMovementRequestChanged();
}

void DashboardNavigation::setPendingSettingsPane(const OptionalSettingsPane &value)
{
    assignAndNotify(this, m_pendingSettingsPane, value, &DashboardNavigation::pendingSettingsPaneChanged);
}

void DashboardNavigation::setShowingQuickActions(bool value)
{
    assignAndNotify(this, m_showingQuickActions, value, &DashboardNavigation::showingQuickActionsChanged);
}

void DashboardNavigation::setShowingOverviewCustomization(bool value)
{
    assignAndNotify(this, m_showingOverviewCustomization, value,
                    &DashboardNavigation::showingOverviewCustomizationChanged);
}

void DashboardNavigation::setPendingExpenseAccountID(const OptionalUuid &value)
{
    assignAndNotify(this, m_pendingExpenseAccountID, value, &DashboardNavigation::pendingExpenseAccountIDChanged);
}

// ---- navigation

void DashboardNavigation::requestMovements(const MovementFilter &filter, const std::optional<QUuid> &accountID)
{
    // A fresh id per request keeps two identical filters distinct requests.
    setPendingMovementRequest(MovementRequest{QUuid::createUuid(), filter, accountID});
    // The request is stored before selectionChanged is emitted for Transactions.
    select(DashboardSection::Transactions);
}

void DashboardNavigation::showMovements(const MovementFilter &filter, const std::optional<QUuid> &accountID)
{
    perform([filter, accountID](DashboardNavigation &n) {
        n.clearTransientRequests();
        n.requestMovements(filter, accountID);
    });
}

void DashboardNavigation::showNewExpense(const std::optional<QUuid> &accountID)
{
    perform([accountID](DashboardNavigation &n) {
        n.clearTransientRequests();
        n.setPendingExpenseAccountID(accountID);
        // A new-expense request is shown in the Forecast section.
        n.select(DashboardSection::Forecast);
    });
}

void DashboardNavigation::showSettings(const OptionalSettingsPane &pane)
{
    perform([pane](DashboardNavigation &n) {
        // Unlike the other show methods, no clearTransientRequests here, so earlier pending
        // requests survive.
        n.setPendingSettingsPane(pane);
        n.select(DashboardSection::Settings);
    });
}

void DashboardNavigation::showQRPayment(const QRPrefillRequest &request)
{
    perform([request](DashboardNavigation &n) {
        n.clearTransientRequests();
        n.setPendingQRRequest(request);
        n.select(DashboardSection::QrPayment);
    });
}

void DashboardNavigation::apply(const InboundRoute &route, const std::optional<QUuid> &accountID)
{
    perform([route, accountID](DashboardNavigation &n) {
        n.clearTransientRequests();
        switch (route.kind()) {
        case InboundRoute::Kind::Transactions: {
            // The filter is dated when the action runs, which can be later than the call to apply
            // if a guard held it; the variable symbol goes both into the filter and into
            // transactionVSFilter.
            MovementFilter filter(n.m_clock->now());
            filter.exactVS = route.vs();
            n.setTransactionVSFilter(route.vs());
            n.requestMovements(filter, accountID);
            break;
        }
        case InboundRoute::Kind::QRTemplate:
            n.setPendingQRRequest(QRPrefillRequest{QUuid::createUuid(), std::nullopt, route.name(), route.amount(),
                                                   QRPrefillRequest::Source::Inbound, accountID});
            n.select(DashboardSection::QrPayment);
            break;
        // Taxes and Calendar only select; after the clear above, nothing stays pending.
        case InboundRoute::Kind::Taxes:
            n.select(DashboardSection::Taxes);
            break;
        case InboundRoute::Kind::Calendar:
            n.select(DashboardSection::Calendar);
            break;
        }
    });
}

// ---- taking and clearing

std::optional<MovementFilter> DashboardNavigation::takeMovementRequest(const std::optional<QUuid> &accountID)
{
    std::optional<MovementFilter> taken;
    // A request without an account matches any caller, even one passing nullopt; one with an
    // account matches only that account. Example: pending for A, take(B) returns nullopt and still
    // clears the request.
    if (m_pendingMovementRequest
        && (!m_pendingMovementRequest->accountID || m_pendingMovementRequest->accountID == accountID))
        taken = m_pendingMovementRequest->filter;
    // Cleared on a mismatch too, and it emits even when nothing was pending.
    setPendingMovementRequest(std::nullopt);
    return taken;
}

bool DashboardNavigation::takeNewExpenseRequest(const std::optional<QUuid> &accountID)
{
    // Unlike the movement request, a request with no account never matches: both sides must hold
    // an account and be equal.
    const bool matches = m_pendingExpenseAccountID && m_pendingExpenseAccountID == accountID;
    setPendingExpenseAccountID(std::nullopt);
    return matches;
}

void DashboardNavigation::clearTransientRequests()
{
    setTransactionVSFilter(std::nullopt);
    setPendingQRRequest(std::nullopt);
    setPendingMovementRequest(std::nullopt);
    setPendingExpenseAccountID(std::nullopt);
}

void DashboardNavigation::clearTransactionFilter()
{
    setTransactionVSFilter(std::nullopt);
}

// ---- the transition guard

void DashboardNavigation::installTransitionGuard(const QUuid &owner, TransitionHandler handler)
{
    // The previous owner and handler are overwritten without being told.
    m_transitionOwner = owner;
    m_transitionHandler = std::move(handler);
}

void DashboardNavigation::releaseTransitions(const QUuid &owner)
{
    // A release from any other owner, or when no guard is installed, is ignored.
    if (m_transitionOwner != owner)
        return;
    m_transitionOwner.reset();
    // From here on, navigations run immediately.
    m_transitionHandler = nullptr;
}

} // namespace zorvik
