#pragma once

#include "core/shell/dashboard_navigation.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

inline const QString privacyNoticeText = QStringLiteral("Režim soukromí · soukromé údaje jsou skryté");

// "Zorvik" in privacy mode or without an active account, else the account's label.
QString mainWindowTitle(bool privacyEnabled, const std::optional<QString> &activeLabel);

// The Edit menu's entries, named after the step they would undo or redo.
QString undoCommandTitle(const QString &actionName);
QString redoCommandTitle(const QString &actionName);

// Requests meant for a screen that is not shown are dropped: a QR prefill survives only
// on the QR payment screen, a new recurring expense only on the forecast screen.
void dropRequestsForShownSection(DashboardNavigation &navigation, const OptionalDashboardSection &shown);

// What the main window's section area is built for: the active account. When another
// account becomes active, the transient requests of the old one are cleared and the
// area must build its screen anew. After every change of section, once the navigation
// that made it has returned (so a request set with its section reaches its screen),
// requests for other screens are dropped.
class DashboardContentState : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::OptionalUuid identity READ identity NOTIFY identityChanged)

public:
    DashboardContentState(DashboardNavigation *navigation, const std::optional<QUuid> &activeAccountID,
                          QObject *parent = nullptr);

    std::optional<QUuid> identity() const { return m_identity; }
    // A label change or a new binding of the same account is no change.
    void setActiveAccountID(const std::optional<QUuid> &id);

Q_SIGNALS:
    void identityChanged();

private:
    void scheduleDrop();

    DashboardNavigation *m_navigation;
    std::optional<QUuid> m_identity;
    bool m_dropScheduled = false;
};

} // namespace zorvik
