/*
 * Derives the renewal date, the costs and a status line of a subscription entry from the user's
 * decision, cadence and details.
 */
#include "core/subscriptions/subscription_entry.h"

namespace zorvik {

namespace {

bool isCosted(const SubscriptionEntry &entry)
{
    // A cost needs all three: confirmed, running and a known cadence.
    return entry.decision == SubscriptionDecision::Confirmed
           && entry.details.lifecycle == SubscriptionDetails::Lifecycle::Active
           && entry.cadence != SubscriptionCadence::Unknown;
}

} // namespace

std::optional<Instant> SubscriptionEntry::nextRenewal() const
{
    if (!isActive())
        return std::nullopt;
    // A confirmed cadence outranks the detector's estimate.
    if (decision == Decision::Confirmed && cadence != SubscriptionCadence::Unknown)
        return nextCharge(cadence, lastCharge);
    if (estimate)
        return estimate->nextEstimate;
    return std::nullopt;
}

std::optional<Decimal> SubscriptionEntry::monthlyCost() const
{
    if (!isCosted(*this))
        return std::nullopt;
    // Any known cadence other than monthly is priced as yearly: 1200 gives 100 a month.
    return cadence == SubscriptionCadence::Monthly ? lastAmount : lastAmount / Decimal::fromInt(12);
}

std::optional<Decimal> SubscriptionEntry::yearlyCost() const
{
    if (!isCosted(*this))
        return std::nullopt;
    return cadence == SubscriptionCadence::Monthly ? lastAmount * Decimal::fromInt(12) : lastAmount;
}

QString SubscriptionEntry::status() const
{
    using Lifecycle = SubscriptionDetails::Lifecycle;
    // The order of the checks decides the status: exclusion first, then paused or ended, then
    // confirmation, so a confirmed paused service reads as paused.
    if (decision == Decision::Excluded)
        return QStringLiteral("Není předplatné");
    if (details.lifecycle == Lifecycle::Paused)
        return QStringLiteral("Pozastavené");
    if (details.lifecycle == Lifecycle::Ended)
        return QStringLiteral("Ukončené");
    if (decision == Decision::Confirmed)
        return QStringLiteral("Potvrzeno tebou");
    if (estimate)
        return QStringLiteral("Rozpoznáno opakování · odhad");
    if (paymentCount == 1)
        return QStringLiteral("Čeká na další platbu");
    return QStringLiteral("Interval zatím neurčený");
}

} // namespace zorvik
