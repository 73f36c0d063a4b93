/*
 * Detects price rises on confirmed, active subscriptions with a known cadence by comparing the
 * three newest payments of each entry's service group. The first make drops own transfers through
 * the exclusion set, groups the rest with SubscriptionPaymentGroup::collect, and hands the groups
 * to the second make. The second make maps each group to a service id under the same scope and
 * tests each considered entry through changeOf. Each found change carries a SHA-256 fingerprint of
 * its inputs, so the same payments yield the same id. Results are sorted newest payment first,
 * then by id.
 */
#include "core/subscriptions/subscription_price_change.h"

#include "core/movements/counterparty_identity.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/double_text.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <algorithm>

namespace zorvik {

namespace {

// Two older payments whose relative difference is at most 0.01 count as steady.
const Decimal &steadyTolerance()
{
    static const Decimal value = *Decimal::parse(u"0.01");
    return value;
}

// The newest payment must exceed the previous one by at least 0.03 of the previous amount.
const Decimal &smallestRise()
{
    static const Decimal value = *Decimal::parse(u"0.03");
    return value;
}

struct GapRange {
    int shortest;
    int longest;
};

// These are allowed gaps in Prague days between consecutive charges: 350 to 380 for yearly,
// otherwise 25 to 35, which matches the monthly bounds in SubscriptionPaymentGroup.
GapRange gapRange(SubscriptionCadence cadence)
{
    return cadence == SubscriptionCadence::Yearly ? GapRange{350, 380} : GapRange{25, 35};
}

// Counting from day starts ignores the time of day, so 23:00 to 01:00 on the next day counts as
// one day.
int pragueDaysBetween(Instant from, Instant to)
{
    return PragueCalendar::daysBetween(PragueCalendar::startOfDay(from), PragueCalendar::startOfDay(to));
}

bool considered(const SubscriptionEntry &entry)
{
    return entry.decision == SubscriptionDecision::Confirmed
           && entry.details.lifecycle == SubscriptionDetails::Lifecycle::Active
           && entry.cadence != SubscriptionCadence::Unknown;
}

std::optional<SubscriptionPriceChange> changeOf(const SubscriptionEntry &entry,
                                                const std::vector<const VurTransaction *> &payments,
                                                const QString &scope)
{
    // Payments are newest first, so n, p and e are the newest, previous and earlier payments.
    if (payments.size() < 3)
        return std::nullopt;
    const VurTransaction &n = *payments[0];
    const VurTransaction &p = *payments[1];
    const VurTransaction &e = *payments[2];

    // All three payments must be unsplit, be in the entry's currency and share the newest one's
    // counterparty identity. A newest counterparty that does not group related payments rules the
    // check out.
    const CounterpartyIdentity newestParty(n);
    if (!newestParty.groupsRelatedPayments)
        return std::nullopt;
    for (const VurTransaction *payment : {&n, &p, &e}) {
        if (payment->split || payment->currency != entry.currency
            || CounterpartyIdentity(*payment).id != newestParty.id)
            return std::nullopt;
    }
    // The newest payment must be the entry's last charge; otherwise no change is reported.
    if (n.date != entry.lastCharge)
        return std::nullopt;

    const GapRange range = gapRange(entry.cadence);
    for (const int gap : {pragueDaysBetween(p.date, n.date), pragueDaysBetween(e.date, p.date)}) {
        if (gap < range.shortest || gap > range.longest)
            return std::nullopt;
    }

    const Decimal newest = n.amount.abs();
    const Decimal previous = p.amount.abs();
    const Decimal earlier = e.amount.abs();
    // A previous amount that is not above zero is rejected before it is used as a divisor below.
    if (!(previous > Decimal()))
        return std::nullopt;
    // The steadiness ratio divides by the larger of the two older amounts.
    const Decimal &larger = previous < earlier ? earlier : previous;
    if (!((previous - earlier).abs() / larger <= steadyTolerance()))
        return std::nullopt;
    // For example, previous 199.00 and earlier 200.00 give 1/200 = 0.005, which is steady. A
    // newest payment of 209.00 then gives 10/199 ≈ 0.050, which is at least 0.03, so a change is
    // reported.
    if (!(newest > previous) || !((newest - previous) / previous >= smallestRise()))
        return std::nullopt;

    SubscriptionPriceChange change;
    change.rows = {n, p, e};
    // The id covers scope, entry id, cadence and all three rows, so a new payment or a different
    // scope yields a different id.
    change.id = SubscriptionPriceChange::fingerprint(scope, entry.id, entry.cadence, change.rows);
    change.title = entry.title;
    change.currency = entry.currency;
    change.cadence = entry.cadence;
    change.previous = previous;
    change.current = newest;
    return change;
}

} // namespace

QString SubscriptionPriceChange::fingerprintText(const QString &scope, const QString &serviceID,
                                                 SubscriptionCadence cadence, const QList<VurTransaction> &rows)
{
    // Length prefixes keep the part boundaries unambiguous: scope "ab" with id "c" differs from
    // scope "a" with id "bc".
    QByteArray text;
    appendLengthPrefixed(text, scope);
    appendLengthPrefixed(text, serviceID);
    appendLengthPrefixed(text, rawValue(cadence));
    for (const VurTransaction &row : rows) {
        appendLengthPrefixed(text, row.id);
        appendLengthPrefixed(text, shortestFixedText(row.date.secondsSinceReference()));
        appendLengthPrefixed(text, row.amount.toString());
        appendLengthPrefixed(text, row.currency);
        appendLengthPrefixed(text, CounterpartyIdentity(row).id);
    }
    return QString::fromUtf8(text);
}

QString SubscriptionPriceChange::fingerprint(const QString &scope, const QString &serviceID,
                                             SubscriptionCadence cadence, const QList<VurTransaction> &rows)
{
    return sha256Hex(fingerprintText(scope, serviceID, cadence, rows));
}

QList<SubscriptionPriceChange> SubscriptionPriceChange::make(const QList<SubscriptionEntry> &entries,
                                                             const QList<VurTransaction> &transactions,
                                                             const QString &scope,
                                                             const TransferExclusionSet &exclusions, Instant now)
{
    // Returning early when no entry is considered skips grouping every transaction.
    if (std::none_of(entries.cbegin(), entries.cend(), considered))
        return {};
    return make(entries, SubscriptionPaymentGroup::collect(exclusions.financialRows(transactions), now), scope);
}

QList<SubscriptionPriceChange> SubscriptionPriceChange::make(const QList<SubscriptionEntry> &entries,
                                                             const std::vector<SubscriptionPaymentGroup> &groups,
                                                             const QString &scope)
{
    QList<SubscriptionPriceChange> result;
    // The check is repeated because this overload can also be called directly with ready groups.
    if (std::none_of(entries.cbegin(), entries.cend(), considered))
        return result;

    // Group keys become service ids under the caller's scope, so entries whose ids were made with
    // another scope find no group.
    QHash<QString, const SubscriptionPaymentGroup *> groupByID;
    for (const SubscriptionPaymentGroup &group : groups)
        groupByID.insert(SubscriptionDetector::serviceID(group.key, scope), &group);

    for (const SubscriptionEntry &entry : entries) {
        if (!considered(entry))
            continue;
        const SubscriptionPaymentGroup *group = groupByID.value(entry.id);
        if (!group)
            continue;
        if (auto change = changeOf(entry, group->payments, scope))
            result.append(std::move(*change));
    }
    // Ties on the newest date fall back to id, which keeps the order the same across runs.
    std::sort(result.begin(), result.end(), [](const SubscriptionPriceChange &a, const SubscriptionPriceChange &b) {
        if (a.rows.front().date != b.rows.front().date)
            return a.rows.front().date > b.rows.front().date;
        return a.id < b.id;
    });
    return result;
}

} // namespace zorvik
