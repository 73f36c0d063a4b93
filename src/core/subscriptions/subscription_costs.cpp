#include "core/subscriptions/subscription_costs.h"

#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_payment_group.h"

#include <QMap>
#include <QSet>

namespace zorvik {

SubscriptionCosts SubscriptionCosts::make(const QList<SubscriptionEntry> &entries,
                                          const QList<VurTransaction> &transactions, const QString &scope,
                                          Instant now)
{
    SubscriptionCosts costs;
    costs.month = ReserveMonth(now);
    QMap<QString, CurrencyTotal> rows; // ordered by code
    const auto rowOf = [&rows](const QString &currency) -> CurrencyTotal & {
        auto row = rows.find(currency);
        if (row == rows.end())
            row = rows.insert(currency, CurrencyTotal{currency, {}, {}, {}, 0});
        return row.value();
    };

    QSet<QString> consideredIDs;
    for (const SubscriptionEntry &entry : entries) {
        if (entry.decision == SubscriptionDecision::Excluded)
            continue;
        consideredIDs.insert(entry.id);
        CurrencyTotal &row = rowOf(entry.currency);
        const auto monthly = entry.monthlyCost();
        const auto yearly = entry.yearlyCost();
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

    if (!consideredIDs.isEmpty()) {
        const Instant monthEnd = costs.month.shifted(1).start();
        // Many payments share one service: each key is hashed once.
        QHash<QString, bool> consideredKeys;
        for (const VurTransaction &movement : transactions) {
            if (!SubscriptionPaymentGroup::isPayment(movement, now) || movement.date < costs.month.start()
                || !(movement.date < monthEnd))
                continue;
            const QString key = SubscriptionDetector::serviceKey(movement);
            auto known = consideredKeys.constFind(key);
            if (known == consideredKeys.cend())
                known = consideredKeys.insert(key, consideredIDs.contains(SubscriptionDetector::serviceID(key, scope)));
            if (known.value())
                rowOf(movement.currency).paid += movement.amount.abs();
        }
    }

    costs.totals = rows.values();
    return costs;
}

} // namespace zorvik
