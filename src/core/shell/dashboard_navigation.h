#pragma once

#include "core/integrations/inbound_route.h"
#include "core/integrations/settings_pane.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_request.h"
#include "core/qr/qr_prefill_request.h"
#include "core/shell/dashboard_section.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class Clock;

using OptionalDashboardSection = std::optional<DashboardSection>;
using OptionalMovementRequest = std::optional<MovementRequest>;
using OptionalQRPrefillRequest = std::optional<QRPrefillRequest>;
using OptionalSettingsPane = std::optional<SettingsPane>;
using OptionalUuid = std::optional<QUuid>;
using OptionalText = std::optional<QString>;

// The one navigation state of the main window: the shown section and one pending
// request per kind, which the target screen takes once. Screens never switch sections
// themselves. A screen with unsaved edits may install a transition guard that receives
// every navigation before it happens and decides whether and when it runs.
// Main thread only; values notify only on a real change, except the movement request.
class DashboardNavigation : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::OptionalDashboardSection selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(zorvik::OptionalText transactionVSFilter READ transactionVSFilter NOTIFY transactionVSFilterChanged)
    Q_PROPERTY(zorvik::OptionalQRPrefillRequest pendingQRRequest READ pendingQRRequest NOTIFY
                   pendingQRRequestChanged)
    Q_PROPERTY(zorvik::OptionalMovementRequest pendingMovementRequest READ pendingMovementRequest NOTIFY
                   pendingMovementRequestChanged)
    Q_PROPERTY(zorvik::OptionalSettingsPane pendingSettingsPane READ pendingSettingsPane NOTIFY
                   pendingSettingsPaneChanged)
    Q_PROPERTY(bool showingQuickActions READ showingQuickActions WRITE setShowingQuickActions NOTIFY
                   showingQuickActionsChanged)
    Q_PROPERTY(bool showingOverviewCustomization READ showingOverviewCustomization WRITE
                   setShowingOverviewCustomization NOTIFY showingOverviewCustomizationChanged)
    Q_PROPERTY(zorvik::OptionalUuid pendingExpenseAccountID READ pendingExpenseAccountID NOTIFY
                   pendingExpenseAccountIDChanged)

public:
    // One whole navigation, ready to run.
    using Action = std::function<void()>;
    // Runs the action now, keeps it to run later, or drops it.
    using TransitionHandler = std::function<void(Action)>;

    // `clock` dates the filters of inbound links; the system clock when null. It must
    // outlive the navigation.
    explicit DashboardNavigation(const Clock *clock = nullptr, QObject *parent = nullptr);

    OptionalDashboardSection selection() const { return m_selectedSection; }
    // Selecting the shown section does nothing at all, not even consult the guard.
    void setSelection(const OptionalDashboardSection &section);

    OptionalText transactionVSFilter() const { return m_transactionVSFilter; }
    OptionalQRPrefillRequest pendingQRRequest() const { return m_pendingQRRequest; }
    OptionalMovementRequest pendingMovementRequest() const { return m_pendingMovementRequest; }
    OptionalSettingsPane pendingSettingsPane() const { return m_pendingSettingsPane; }
    bool showingQuickActions() const { return m_showingQuickActions; }
    bool showingOverviewCustomization() const { return m_showingOverviewCustomization; }
    OptionalUuid pendingExpenseAccountID() const { return m_pendingExpenseAccountID; }

    // Plain writes, never guarded: the screens that take a request clear it, the main
    // window drops requests for a section it does not show, commands toggle the sheets.
    void setTransactionVSFilter(const OptionalText &value);
    void setPendingQRRequest(const OptionalQRPrefillRequest &value);
    // Every assignment notifies: requests are not compared.
    void setPendingMovementRequest(const OptionalMovementRequest &value);
    void setPendingSettingsPane(const OptionalSettingsPane &value);
    void setShowingQuickActions(bool value);
    void setShowingOverviewCustomization(bool value);
    void setPendingExpenseAccountID(const OptionalUuid &value);

    // ---- navigation; each runs through the transition guard when one is installed
    void showMovements(const MovementFilter &filter, const std::optional<QUuid> &accountID);
    void showNewExpense(const std::optional<QUuid> &accountID);
    // Keeps the other pending requests.
    void showSettings(const OptionalSettingsPane &pane);
    void showQRPayment(const QRPrefillRequest &request);
    void apply(const InboundRoute &route, const std::optional<QUuid> &accountID);
    // A change outside the navigation that leaves the shown screen (an account switch):
    // handed to the guard like a navigation, or run now.
    void runGuarded(Action action);
    // Drops the pending requests, then shows the section: one step for the guard.
    void showSection(DashboardSection section);
    // Shows the overview and asks it for its customisation sheet: one step for the guard.
    void showOverviewCustomization();

    // ---- taking and clearing; never guarded
    // The pending filter when the request names no account or this one; the request is
    // cleared in every case.
    std::optional<MovementFilter> takeMovementRequest(const std::optional<QUuid> &accountID);
    // True exactly when a request is pending for this account; cleared in every case.
    bool takeNewExpenseRequest(const std::optional<QUuid> &accountID);
    // The variable-symbol filter and the QR, movement and new-expense requests; the
    // settings pane, the selection and the sheets stay.
    void clearTransientRequests();
    void clearTransactionFilter();

    // ---- the transition guard
    // Replaces any guard installed before.
    void installTransitionGuard(const QUuid &owner, TransitionHandler handler);
    // Removes the guard only when `owner` installed it, so a screen that lost the guard
    // cannot remove a newer one.
    void releaseTransitions(const QUuid &owner);
    std::optional<QUuid> transitionOwner() const { return m_transitionOwner; }
    bool hasTransitionGuard() const { return bool(m_transitionHandler); }

Q_SIGNALS:
    void selectionChanged();
    void transactionVSFilterChanged();
    void pendingQRRequestChanged();
    void pendingMovementRequestChanged();
    void pendingSettingsPaneChanged();
    void showingQuickActionsChanged();
    void showingOverviewCustomizationChanged();
    void pendingExpenseAccountIDChanged();

private:
    // Hands the action to the guard, or runs it now. A held action that runs after the
    // navigation is gone does nothing.
    void perform(std::function<void(DashboardNavigation &)> change);
    void select(DashboardSection section);
    void requestMovements(const MovementFilter &filter, const std::optional<QUuid> &accountID);

    const Clock *m_clock;
    OptionalDashboardSection m_selectedSection = DashboardSection::Overview;
    std::optional<QUuid> m_transitionOwner;
    TransitionHandler m_transitionHandler;
    OptionalText m_transactionVSFilter;
    OptionalQRPrefillRequest m_pendingQRRequest;
    OptionalMovementRequest m_pendingMovementRequest;
    OptionalSettingsPane m_pendingSettingsPane;
    bool m_showingQuickActions = false;
    bool m_showingOverviewCustomization = false;
    OptionalUuid m_pendingExpenseAccountID;
};

} // namespace zorvik
