/*
 * Finds monthly subscription candidates among bank movements. candidates groups the movements with
 * SubscriptionPaymentGroup::collect and asks monthlyChain for a chain of similar payments in each
 * group. Each chain it finds becomes a candidate whose id hashes the scope with the group key, and
 * the list is sorted. similar sets the price tolerance, and the chain walk relies on each group's
 * payments being ordered newest first.
 */
#include "core/subscriptions/subscription_detector.h"

#include "core/bank/vur_transaction.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"

#include <algorithm>

namespace zorvik {

namespace {

const Decimal &tolerance()
{
    static const Decimal value = *Decimal::parse(u"0.10");
    return value;
}

} // namespace

QString SubscriptionDetector::serviceKey(const VurTransaction &movement)
{
    return SubscriptionPaymentGroup::serviceOf(movement).key;
}

QString SubscriptionDetector::serviceID(const QString &key, const QString &scope)
{
    // Hashing in the scope gives the same service key different ids in different accounts.
    return sha256Hex(scope + QLatin1Char('|') + key);
}

bool SubscriptionDetector::similar(const Decimal &a, const Decimal &b)
{
    const Decimal magnitudeA = a.abs();
    const Decimal magnitudeB = b.abs();
    const Decimal &larger = magnitudeB < magnitudeA ? magnitudeA : magnitudeB;
    // Two zero amounts would divide by zero, so they are refused first.
    if (!(larger > Decimal()))
        return false;
    // Example: 100 and 91 differ by 9, and 9/100 = 0.09, so they are similar; 100 and 89 give
    // 0.11, so they are not. Signs are ignored, so -100 and 95 are similar.
    return (magnitudeA - magnitudeB).abs() / larger <= tolerance();
}

std::optional<SubscriptionDetector::MonthlyChain>
SubscriptionDetector::monthlyChain(const SubscriptionPaymentGroup &group)
{
    // Unnamed groups and groups with a single payment never form a chain.
    if (!group.isNamed() || group.payments.size() < 2)
        return std::nullopt;

    const VurTransaction &newest = group.newest();
    Instant lastMemberDay = PragueCalendar::startOfDay(newest.date);
    int count = 1;
    // Many payments share a day (a shop paid daily for years): each day's start and gap
    // are told once.
    Instant day;
    Instant nextDay;
    int gap = 0;
    for (std::size_t i = 1; i < group.payments.size(); ++i) {
        const VurTransaction &payment = *group.payments[i];
        // i == 1 forces the first computation because day starts unset; later payments inside
        // [day, nextDay) reuse the cached gap.
        if (i == 1 || !(day <= payment.date && payment.date < nextDay)) {
            day = PragueCalendar::startOfDay(payment.date);
            nextDay = PragueCalendar::addingDays(day, 1);
            gap = PragueCalendar::daysBetween(day, lastMemberDay);
        }
        // Payments come newest first, so the gap to the last member only grows.
        if (gap > SubscriptionPaymentGroup::longestMonthlyGap)
            break;
        // Each payment is compared with the newest amount, not with its neighbour, so older
        // payments more than a tenth away from today's price stop counting.
        if (gap >= SubscriptionPaymentGroup::shortestMonthlyGap && similar(payment.amount, newest.amount)) {
            lastMemberDay = day;
            // Resetting gap to 0 keeps the cached gap right for further payments on the same day,
            // since that day is now the last member.
            gap = 0;
            ++count;
        }
    }
    // Example: three monthly payments of similar amounts give count 3; if no older payment
    // qualifies, count stays 1 and there is no chain.
    if (count < 2)
        return std::nullopt;
    const Instant nextEstimate = PragueCalendar::addingMonths(PragueCalendar::startOfDay(newest.date), 1);
    // The calendar answers the day itself when it cannot add the month.
    if (!(nextEstimate > newest.date))
        return std::nullopt;
    return MonthlyChain{count, nextEstimate};
}

SubscriptionCandidate SubscriptionDetector::candidate(const SubscriptionPaymentGroup &group,
                                                      const MonthlyChain &chain, const QString &id)
{
    const VurTransaction &newest = group.newest();
    SubscriptionCandidate result;
    result.id = id;
    result.title = group.hasKnownBrand()
                       ? merchantBrandDisplayName(group.brand)
                       : replacingTokenRuns(trimmedText(newest.counterpart.value_or(QString())));
    result.brand = group.brand;
    result.lastAmount = newest.amount.abs();
    result.currency = newest.currency;
    result.lastCharge = newest.date;
    result.nextEstimate = chain.nextEstimate;
    result.chargeCount = chain.chargeCount;
    return result;
}

QList<SubscriptionCandidate> SubscriptionDetector::candidates(const QList<VurTransaction> &movements,
                                                              const QString &scope, Instant now)
{
    QList<SubscriptionCandidate> result;
    for (const SubscriptionPaymentGroup &group : SubscriptionPaymentGroup::collect(movements, now))
        if (const auto chain = monthlyChain(group))
            result.append(candidate(group, *chain, serviceID(group.key, scope)));
    // Equal estimates fall back to the id, so the order is the same on every run.
    std::sort(result.begin(), result.end(), [](const SubscriptionCandidate &a, const SubscriptionCandidate &b) {
        if (a.nextEstimate != b.nextEstimate)
            return a.nextEstimate < b.nextEstimate;
        return a.id < b.id;
    });
    return result;
}

} // namespace zorvik
