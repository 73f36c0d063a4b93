/*
 * Small rules of the main window: its title, the undo and redo labels of the Edit menu, and which
 * pending navigation requests survive the section shown. DashboardContentState follows the active
 * account id. Through a zero-delay timer tied to the navigation's selectionChanged, it drops
 * requests meant for screens that are not shown.
 */
#include "core/shell/main_window_rules.h"

#include <QTimer>

namespace zorvik {

QString mainWindowTitle(bool privacyEnabled, const std::optional<QString> &activeLabel)
{
    // Privacy wins over a present label; an empty label is still returned as it is.
    if (privacyEnabled || !activeLabel)
        return QStringLiteral("Zorvik");
    return *activeLabel;
}

QString undoCommandTitle(const QString &actionName)
{
    return actionName.isEmpty() ? QStringLiteral("Zpět") : QStringLiteral("Zpět ") + actionName;
}

QString redoCommandTitle(const QString &actionName)
{
    return actionName.isEmpty() ? QStringLiteral("Znovu") : QStringLiteral("Znovu ") + actionName;
}

void dropRequestsForShownSection(DashboardNavigation &navigation, const OptionalDashboardSection &shown)
{
    // When no section is shown, both requests are dropped.
    if (shown != DashboardSection::QrPayment)
        navigation.setPendingQRRequest(std::nullopt);
    if (shown != DashboardSection::Forecast)
        navigation.takeNewExpenseRequest(std::nullopt);
}

DashboardContentState::DashboardContentState(DashboardNavigation *navigation,
                                             const std::optional<QUuid> &activeAccountID, QObject *parent)
    : QObject(parent), m_navigation(navigation), m_identity(activeAccountID)
{
    connect(navigation, &DashboardNavigation::selectionChanged, this, &DashboardContentState::scheduleDrop);
}

void DashboardContentState::setActiveAccountID(const std::optional<QUuid> &id)
{
    // Two empty optionals, or the same id, count as no change, so the navigation keeps its
    // requests.
    if (id == m_identity)
        return;
    m_identity = id;
    m_navigation->clearTransientRequests();
    Q_EMIT identityChanged();
}

void DashboardContentState::scheduleDrop()
{
    // One pass per burst of changes, judged by the section shown when it runs.
    if (m_dropScheduled)
        return;
    m_dropScheduled = true;
    // The zero-delay shot runs only after control returns to the event loop. Because `this` is its
    // context, it is not run once this object is gone.
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the drop, so a selection change during the drop schedules
        // another pass.
        m_dropScheduled = false;
        dropRequestsForShownSection(*m_navigation, m_navigation->selection());
    });
}

} // namespace zorvik
