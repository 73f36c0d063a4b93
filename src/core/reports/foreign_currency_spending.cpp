/*
 * Builds one month's foreign-currency picture. make keeps the outgoing non-CZK payments dated
 * inside the month and not after now, orders them by size and sums them per currency code.
 * Separately, it prices each confirmed, active non-CZK subscription in CZK by the one rate packet
 * it is given. estimatedCZK, missingEstimateCount and filter then read the stored interval,
 * payments and estimates, so the browser opens exactly the payments that were counted.
 */
#include "core/reports/foreign_currency_spending.h"

#include "core/fx/cnb_daily_rates.h"
#include "core/fx/currency_conversion.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QMap>
#include <algorithm>

namespace zorvik {

namespace {

const QString czk = QStringLiteral("CZK");

// Three capital ASCII letters; "czk" or "EUR " are not a currency at all.
bool isCurrencyCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

// The end is the earlier of the next month's start and tomorrow's midnight, so today's payments
// count and later days do not. For a month that has not begun, that end falls before the start, so
// it is clamped and the interval is empty.
DateInterval countedInterval(const ReserveMonth &month, Instant now)
{
    const Instant start = month.start();
    const Instant nextMonth = PragueCalendar::addingMonths(start, 1);
    const Instant tomorrow = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1);
    Instant end = std::min(nextMonth, tomorrow);
    if (end < start)
        end = start;
    return {start, end};
}

} // namespace

ForeignCurrencySpending ForeignCurrencySpending::make(const ReserveMonth &month,
                                                      const QList<VurTransaction> &transactions,
                                                      const QList<SubscriptionEntry> &entries,
                                                      const TransferExclusionSet &exclusions,
                                                      const std::optional<CNBDailyRates> &packet, Instant now)
{
    ForeignCurrencySpending result;
    result.interval = countedInterval(month, now);
    const DateInterval &interval = result.interval;

    struct Counted {
        Decimal magnitude;
        const VurTransaction *movement;
    };
    QList<Counted> counted;
    for (const VurTransaction &t : transactions) {
        // The date first: most of a long history lies outside the month.
        if (t.date < interval.start || !(t.date < interval.end) || t.date > now)
            continue;
        // Only outgoing payments count: a NaN or non-negative amount is skipped. The magnitude is
        // kept positive for sorting and summing.
        if (t.amount.isNaN() || !t.amount.isNegative())
            continue;
        if (t.currency == czk || !isCurrencyCode(t.currency))
            continue;
        // Only now the counter-account, the costly test.
        if (exclusions.isTransfer(t))
            continue;
        counted.append({t.amount.abs(), &t});
    }
    // Ties in magnitude fall back to the id, so equal payments keep the same order from one build
    // to the next.
    std::sort(counted.begin(), counted.end(), [](const Counted &a, const Counted &b) {
        if (a.magnitude != b.magnitude)
            return a.magnitude > b.magnitude;
        return a.movement->id < b.movement->id;
    });

    QMap<QString, Total> totals; // sorted by code
    result.payments.reserve(counted.size());
    for (const Counted &c : counted) {
        // Appending in sorted order keeps the payments largest first. The QMap orders the totals
        // by currency code, whatever order the payments come in.
        result.payments.append(*c.movement);
        Total &total = totals[c.movement->currency];
        total.currency = c.movement->currency;
        total.amount += c.magnitude;
        ++total.count;
    }
    result.totals = totals.values();

    // Estimates ignore the month: every confirmed, active non-CZK entry gets one, priced by the
    // single packet passed in.
    for (const SubscriptionEntry &entry : entries) {
        if (entry.decision != SubscriptionDecision::Confirmed
            || entry.details.lifecycle != SubscriptionDetails::Lifecycle::Active || entry.currency == czk)
            continue;
        Estimate estimate{entry.id, entry.title, entry.currency, entry.monthlyCost(), std::nullopt};
        if (estimate.monthly) {
            // A missing monthly cost or a failed conversion leaves amountCZK empty, and
            // missingEstimateCount counts that entry.
            if (const auto converted = CurrencyConversion::convert(*estimate.monthly, entry.currency, czk, packet))
                estimate.amountCZK = converted->amount;
        }
        result.estimates.append(estimate);
    }
    std::sort(result.estimates.begin(), result.estimates.end(),
              [](const Estimate &a, const Estimate &b) { return a.id < b.id; });
    return result;
}

Decimal ForeignCurrencySpending::estimatedCZK() const
{
    Decimal sum;
    for (const Estimate &estimate : estimates) {
        if (estimate.amountCZK)
            sum += *estimate.amountCZK;
    }
    return sum;
}

qsizetype ForeignCurrencySpending::missingEstimateCount() const
{
    return std::count_if(estimates.begin(), estimates.end(), [](const Estimate &e) { return !e.amountCZK; });
}

MovementFilter ForeignCurrencySpending::filter(const std::optional<QString> &currency,
                                               const std::optional<QString> &paymentID) const
{
    // The interval's own start stands in for the clock: every date field is set below.
    MovementFilter filter(interval.start);
    filter.direction = MovementFilter::Direction::expense;
    filter.currency = currency;
    filter.usesDates = true;
    filter.from = interval.start;
    const Instant last = interval.end.addingSeconds(-1);
    // In an empty interval the last second would fall before the start, so through is clamped to
    // the start.
    filter.through = last < interval.start ? interval.start : last;
    // The id set holds only payments that make counted, matched by currency and id when those are
    // given, or all of them when neither is.
    QSet<QString> ids;
    for (const VurTransaction &payment : payments) {
        if ((!currency || payment.currency == *currency) && (!paymentID || payment.id == *paymentID))
            ids.insert(payment.id);
    }
    filter.transactionIDs = ids;
    return filter;
}

} // namespace zorvik
