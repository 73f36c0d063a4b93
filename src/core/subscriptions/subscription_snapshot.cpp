#include "core/subscriptions/subscription_snapshot.h"

#include "core/subscriptions/subscription_catalog.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/transfers/transfer_exclusion_set.h"

namespace zorvik {

QSet<QString> SubscriptionSnapshot::excludedIDs(const SubscriptionDecisionMap &decisions,
                                                const SubscriptionDetailsMap &details)
{
    QSet<QString> ids;
    for (auto it = decisions.cbegin(); it != decisions.cend(); ++it)
        if (it.value() == SubscriptionDecision::Excluded)
            ids.insert(it.key());
    for (auto it = details.cbegin(); it != details.cend(); ++it)
        if (it.value().lifecycle != SubscriptionDetails::Lifecycle::Active)
            ids.insert(it.key());
    return ids;
}

SubscriptionSnapshot SubscriptionSnapshot::make(const Inputs &in, Instant now)
{
    const TransferExclusionSet exclusions(in.ownAccounts, in.account);
    const QList<VurTransaction> rows = exclusions.financialRows(in.transactions);

    SubscriptionSnapshot snapshot;
    snapshot.entries = SubscriptionCatalog::entries(rows, in.categories, in.scope, in.decisions, in.cadences,
                                                    in.details, now);
    snapshot.costs = SubscriptionCosts::make(snapshot.entries, rows, in.scope, now);
    snapshot.priceChanges =
        SubscriptionPriceChange::make(snapshot.entries, in.transactions, in.scope, exclusions, now);

    const QSet<QString> excluded = excludedIDs(in.decisions, in.details);
    // Many movements share one service: each key is hashed once.
    QHash<QString, QString> idOfKey;
    snapshot.serviceIDs.reserve(rows.size());
    for (const VurTransaction &row : rows) {
        const QString key = SubscriptionDetector::serviceKey(row);
        auto id = idOfKey.constFind(key);
        if (id == idOfKey.cend())
            id = idOfKey.insert(key, SubscriptionDetector::serviceID(key, in.scope));
        snapshot.serviceIDs.insert(row.id, id.value());
        if (!excluded.contains(id.value()))
            snapshot.transactions.append(row);
    }
    return snapshot;
}

} // namespace zorvik
