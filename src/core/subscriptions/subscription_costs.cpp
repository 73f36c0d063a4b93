/*
 * Totals per currency what the not-excluded services cost: estimated monthly and yearly sums from
 * the entries, and the magnitudes actually paid in the month of `now`. The two make overloads
 * share costsOf and differ only in how a movement's service is found: one derives each movement's
 * service key and id, the other reads a service id per row. costsOf first walks the entries,
 * collecting the considered ids and the estimates, then walks the movements of that month that
 * count as payments. Rows live in a QMap, so the totals come out ordered by currency code.
 */
#include "core/subscriptions/subscription_costs.h"

#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_payment_group.h"

#include <QMap>
#include <QSet>

namespace zorvik {

namespace {

// `isConsidered(row, consideredIDs)`: the movement at `row` pays one of those services.
template <typename IsConsidered>
SubscriptionCosts costsOf(const QList<SubscriptionEntry> &entries, const QList<VurTransaction> &transactions,
                          Instant now, IsConsidered isConsidered)
{
    SubscriptionCosts costs;
    costs.month = ReserveMonth(now);
    QMap<QString, SubscriptionCosts::CurrencyTotal> rows; // ordered by code
    // Creates a zero row on first use; every non-excluded entry calls it, so its currency gets a
    // row even when it has no estimate and no payment this month.
    const auto rowOf = [&rows](const QString &currency) -> SubscriptionCosts::CurrencyTotal & {
        auto row = rows.find(currency);
        if (row == rows.end())
            row = rows.insert(currency, SubscriptionCosts::CurrencyTotal{currency, {}, {}, {}, 0});
        return row.value();
    };

    QSet<QString> consideredIDs;
    for (const SubscriptionEntry &entry : entries) {
        if (entry.decision == SubscriptionDecision::Excluded)
            continue;
        consideredIDs.insert(entry.id);
        SubscriptionCosts::CurrencyTotal &row = rowOf(entry.currency);
        const auto monthly = entry.monthlyCost();
        const auto yearly = entry.yearlyCost();
        // An entry adds to the estimates only with both costs; one missing cost leaves it out of
        // the sums and estimatedCount.
        if (monthly && yearly) {
            row.monthlyEstimate += *monthly;
            row.yearlyEstimate += *yearly;
            ++row.estimatedCount;
        } else if (entry.decision == SubscriptionDecision::Confirmed
                   && entry.details.lifecycle == SubscriptionDetails::Lifecycle::Active
                   && entry.cadence == SubscriptionCadence::Unknown) {
            ++costs.missingCadenceCount;
        }
    }

    // With every entry excluded no movement can match, so the movement scan is skipped.
    if (!consideredIDs.isEmpty()) {
        // The month end is the next month's start and is exclusive: a movement at exactly that
        // instant belongs to the next month.
        const Instant monthEnd = costs.month.shifted(1).start();
        for (qsizetype row = 0; row < transactions.size(); ++row) {
            const VurTransaction &movement = transactions.at(row);
            // The dates first: they leave out all but one month.
            if (movement.date < costs.month.start() || !(movement.date < monthEnd)
                || !SubscriptionPaymentGroup::isPayment(movement, now))
                continue;
            if (isConsidered(row, consideredIDs))
                rowOf(movement.currency).paid += movement.amount.abs();
        }
    }

    costs.totals = rows.values();
    return costs;
}

} // namespace

SubscriptionCosts SubscriptionCosts::make(const QList<SubscriptionEntry> &entries,
                                          const QList<VurTransaction> &transactions, const QString &scope,
                                          Instant now)
{
    // Many payments share one service: each key is hashed once.
    QHash<QString, bool> consideredKeys;
    // Caches key to answer, so twelve payments to one service compute its service id once.
    return costsOf(entries, transactions, now, [&](qsizetype row, const QSet<QString> &ids) {
        const QString key = SubscriptionDetector::serviceKey(transactions.at(row));
        auto known = consideredKeys.constFind(key);
        if (known == consideredKeys.cend())
            known = consideredKeys.insert(key, ids.contains(SubscriptionDetector::serviceID(key, scope)));
        return known.value();
    });
}

SubscriptionCosts SubscriptionCosts::make(const QList<SubscriptionEntry> &entries,
                                          const QList<VurTransaction> &transactions,
                                          std::span<const QString *const> serviceIDs, Instant now)
{
    return costsOf(entries, transactions, now, [&](qsizetype row, const QSet<QString> &ids) {
        // Rows past the end of serviceIDs count as having no service.
        const QString *serviceID = size_t(row) < serviceIDs.size() ? serviceIDs[size_t(row)] : nullptr;
        return serviceID && ids.contains(*serviceID);
    });
}

} // namespace zorvik
