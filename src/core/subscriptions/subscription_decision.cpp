#include "core/subscriptions/subscription_decision.h"

namespace zorvik {

QString rawValue(SubscriptionDecision decision)
{
    switch (decision) {
    case SubscriptionDecision::Automatic: return QStringLiteral("automatic");
    case SubscriptionDecision::Confirmed: return QStringLiteral("confirmed");
    case SubscriptionDecision::Excluded: return QStringLiteral("excluded");
    }
    return {};
}

QString rawValue(SubscriptionCadence cadence)
{
    switch (cadence) {
    case SubscriptionCadence::Unknown: return QStringLiteral("unknown");
    case SubscriptionCadence::Monthly: return QStringLiteral("monthly");
    case SubscriptionCadence::Yearly: return QStringLiteral("yearly");
    }
    return {};
}

std::optional<SubscriptionDecision> subscriptionDecisionFromRaw(QStringView raw)
{
    for (auto d : {SubscriptionDecision::Automatic, SubscriptionDecision::Confirmed, SubscriptionDecision::Excluded})
        if (raw == rawValue(d))
            return d;
    return std::nullopt;
}

std::optional<SubscriptionCadence> subscriptionCadenceFromRaw(QStringView raw)
{
    for (auto c : {SubscriptionCadence::Unknown, SubscriptionCadence::Monthly, SubscriptionCadence::Yearly})
        if (raw == rawValue(c))
            return c;
    return std::nullopt;
}

} // namespace zorvik
