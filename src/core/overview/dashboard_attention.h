#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "foundation/instant.h"

#include <QList>

namespace zorvik {

// The next renewal of one service.
struct DashboardRenewal {
    SubscriptionEntry entry;
    Instant date;

    const QString &id() const { return entry.id; }
    // Before the start of today's Prague day; a renewal at today's midnight is not past.
    bool isPast(Instant now) const;
    // "12. 3. 2026 · odhad", or " · uplynulý odhad, ověř" once past.
    QString dateLine(Instant now) const;
    QString accessibleLabel(Instant now) const;

    friend bool operator==(const DashboardRenewal &, const DashboardRenewal &) = default;
};

// What the subscription services of the active account still ask of the user.
struct DashboardAttention {
    // Services that wait for the user: running, not excluded, and not yet confirmed or
    // confirmed without a cadence.
    static int pendingSubscriptionCount(const QList<SubscriptionEntry> &entries);
    // The services' next renewals, earliest first (equal dates by id), past ones kept:
    // at most `limit`, none for a negative limit.
    static QList<DashboardRenewal> renewals(const QList<SubscriptionEntry> &entries, int limit);
};

} // namespace zorvik
