#include "core/overview/dashboard_attention.h"

#include <algorithm>

namespace zorvik {

int DashboardAttention::pendingSubscriptionCount(const QList<SubscriptionEntry> &entries)
{
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const SubscriptionEntry &entry) {
        // A stored cadence does not count while the service is only a proposal.
        return entry.isActive()
               && (entry.decision == SubscriptionDecision::Automatic || entry.cadence == SubscriptionCadence::Unknown);
    }));
}

} // namespace zorvik
