/*
 * Converts the decision and cadence enums to and from their stored raw strings, and steps a
 * cadence one interval forward in the Prague calendar.
 */
#include "core/subscriptions/subscription_decision.h"

#include "foundation/prague_calendar.h"

namespace zorvik {

std::optional<Instant> nextCharge(SubscriptionCadence cadence, Instant after)
{
    switch (cadence) {
    case SubscriptionCadence::Unknown: return std::nullopt;
    // The day start is taken first, so the time of day of `after` never carries into the result.
    case SubscriptionCadence::Monthly: return PragueCalendar::addingMonths(PragueCalendar::startOfDay(after), 1);
    case SubscriptionCadence::Yearly: return PragueCalendar::addingYears(PragueCalendar::startOfDay(after), 1);
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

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

// Parsing compares against rawValue itself, so both directions use the same strings; matching is
// exact and case-sensitive.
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
