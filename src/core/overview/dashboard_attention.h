#pragma once

#include "core/subscriptions/subscription_entry.h"

#include <QList>

namespace zorvik {

// What the subscription services of the active account still ask of the user.
struct DashboardAttention {
    // Services that wait for the user: running, not excluded, and not yet confirmed or
    // confirmed without a cadence.
    static int pendingSubscriptionCount(const QList<SubscriptionEntry> &entries);
};

} // namespace zorvik
