#include "core/subscriptions/subscription_snapshot.h"

#include "core/history/history_change.h"
#include "core/subscriptions/subscription_catalog.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <algorithm>
#include <vector>

namespace zorvik {

// What the snapshot found each movement to be. Naming a movement (brand patterns,
// folding) is the costly part of the snapshot, so it is kept for the next update.
struct SubscriptionBasis {
    // The texts that name a service; absent and empty ones name alike.
    struct Texts {
        QString counterpart;
        QString message;
        QString currency;
        friend bool operator==(const Texts &, const Texts &) = default;
        friend size_t qHash(const Texts &texts, size_t seed = 0)
        {
            return qHashMulti(seed, texts.counterpart, texts.message, texts.currency);
        }
    };
    struct Naming {
        MerchantBrand brand = MerchantBrand::Generic;
        QString foldedName;
        int service = -1;
    };
    struct Facts {
        int naming = -1;
        bool transfer = false;
        bool outgoing = false; // below zero: a payment once its date has come
    };

    // What the facts were made for.
    TransferExclusionSet exclusions;
    QString scope;
    QList<VurTransaction> transactions;
    std::vector<Facts> rowFacts; // by row of `transactions`
    QHash<QString, Facts> factsOf; // by movement id

    QHash<Texts, int> namingAt;
    std::vector<Naming> namings;
    QHash<QString, int> serviceAt; // by key
    std::vector<QString> serviceKeys;
    std::vector<QString> serviceIDs; // made with `scope`

    Facts factsOfMovement(const VurTransaction &movement)
    {
        Texts texts{movement.counterpart.value_or(QString()), movement.message.value_or(QString()), movement.currency};
        auto naming = namingAt.constFind(texts);
        if (naming == namingAt.cend()) {
            SubscriptionPaymentGroup::Service service = SubscriptionPaymentGroup::serviceOf(movement);
            auto at = serviceAt.constFind(service.key);
            if (at == serviceAt.cend()) {
                at = serviceAt.insert(service.key, int(serviceKeys.size()));
                serviceIDs.push_back(SubscriptionDetector::serviceID(service.key, scope));
                serviceKeys.push_back(std::move(service.key));
            }
            naming = namingAt.insert(std::move(texts), int(namings.size()));
            namings.push_back({service.brand, std::move(service.foldedName), at.value()});
        }
        return {naming.value(), exclusions.isTransfer(movement), movement.amount.isNegative()};
    }
};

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

QList<VurTransaction> SubscriptionSnapshot::transactions() const
{
    if (leftOut.empty())
        return movements;
    QList<VurTransaction> kept;
    kept.reserve(movements.size());
    for (qsizetype i = 0; i < movements.size(); ++i)
        if (!leftOut[size_t(i)])
            kept.append(movements.at(i));
    return kept;
}

SubscriptionSnapshot SubscriptionSnapshot::make(const Inputs &inputs, Instant now)
{
    return update({}, HistoryChange::everything(), inputs, now);
}

SubscriptionSnapshot SubscriptionSnapshot::update(const SubscriptionSnapshot &previous, const HistoryChange &change,
                                                  const Inputs &in, Instant now)
{
    const SubscriptionBasis *old = previous.basis.get();
    auto basis = std::make_shared<SubscriptionBasis>();
    basis->exclusions = TransferExclusionSet(in.ownAccounts, in.account);
    basis->scope = in.scope;
    basis->transactions = in.transactions;
    if (old) {
        basis->namingAt = old->namingAt;
        basis->namings = old->namings;
        basis->serviceAt = old->serviceAt;
        basis->serviceKeys = old->serviceKeys;
        if (old->scope == in.scope) {
            basis->serviceIDs = old->serviceIDs;
        } else {
            for (const QString &key : basis->serviceKeys)
                basis->serviceIDs.push_back(SubscriptionDetector::serviceID(key, in.scope));
        }
    }

    SubscriptionSnapshot snapshot;
    const bool sameFacts = old && old->exclusions == basis->exclusions && !change.wholeHistory;
    const bool sameServiceIDs = sameFacts && old->scope == in.scope;
    const QList<VurTransaction> &rows = in.transactions;
    if (sameServiceIDs && !change.touchesMovements() && old->transactions.constData() == rows.constData()
        && old->transactions.size() == rows.size()) {
        // The movements are the ones named last time.
        basis->rowFacts = old->rowFacts;
        basis->factsOf = old->factsOf;
        snapshot.serviceIDs = previous.serviceIDs;
    } else {
        if (sameFacts) {
            basis->factsOf = old->factsOf;
            for (const QString &id : change.changed)
                basis->factsOf.remove(id);
            for (const QString &id : change.removed)
                basis->factsOf.remove(id);
        } else {
            basis->factsOf.reserve(rows.size());
        }
        if (sameServiceIDs) {
            snapshot.serviceIDs = previous.serviceIDs;
            for (const QString &id : change.changed)
                snapshot.serviceIDs.remove(id);
            for (const QString &id : change.removed)
                snapshot.serviceIDs.remove(id);
        } else {
            snapshot.serviceIDs.reserve(rows.size());
        }
        basis->rowFacts.reserve(size_t(rows.size()));
        for (const VurTransaction &row : rows) {
            auto known = sameFacts ? basis->factsOf.constFind(row.id) : basis->factsOf.cend();
            const bool named = known != basis->factsOf.cend();
            const SubscriptionBasis::Facts facts = named ? known.value() : basis->factsOfMovement(row);
            if (!named)
                basis->factsOf.insert(row.id, facts);
            basis->rowFacts.push_back(facts);
            if ((!named || !sameServiceIDs) && !facts.transfer)
                snapshot.serviceIDs.insert(row.id, basis->serviceIDs[size_t(basis->namings[size_t(facts.naming)].service)]);
        }
    }

    // Payments by service, newest first, as SubscriptionPaymentGroup::collect groups them.
    std::vector<SubscriptionPaymentGroup> groups;
    std::vector<int> groupOfService(basis->serviceKeys.size(), -1);
    const VurTransaction *first = rows.constData();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SubscriptionBasis::Facts &facts = basis->rowFacts[size_t(i)];
        // SubscriptionPaymentGroup::isPayment, with the amount's test made once.
        if (facts.transfer || !facts.outgoing || !(rows.at(i).date <= now))
            continue;
        const int service = basis->namings[size_t(facts.naming)].service;
        int &group = groupOfService[size_t(service)];
        if (group < 0) {
            group = int(groups.size());
            groups.push_back(SubscriptionPaymentGroup{basis->serviceKeys[size_t(service)], {}, MerchantBrand::Generic, {}});
        }
        groups[size_t(group)].payments.push_back(first + i);
    }
    for (SubscriptionPaymentGroup &group : groups) {
        std::sort(group.payments.begin(), group.payments.end(), SubscriptionPaymentGroup::newerFirst);
        const SubscriptionBasis::Naming &newest =
            basis->namings[size_t(basis->rowFacts[size_t(group.payments.front() - first)].naming)];
        group.brand = newest.brand;
        group.foldedName = newest.foldedName;
    }

    snapshot.entries = SubscriptionCatalog::entries(groups, in.categories, in.scope, in.decisions, in.cadences,
                                                    in.details);
    // Own transfers have no service id, so they pay nothing.
    snapshot.costs = SubscriptionCosts::make(snapshot.entries, rows, snapshot.serviceIDs, now);
    snapshot.priceChanges = SubscriptionPriceChange::make(snapshot.entries, groups, in.scope);

    const QSet<QString> excluded = excludedIDs(in.decisions, in.details);
    std::vector<bool> excludedService(basis->serviceIDs.size(), false);
    bool anyLeftOut = false;
    for (std::size_t service = 0; service < excludedService.size(); ++service)
        excludedService[service] = excluded.contains(basis->serviceIDs[service]);
    const auto leftOut = [&](const SubscriptionBasis::Facts &facts) {
        return facts.transfer || excludedService[size_t(basis->namings[size_t(facts.naming)].service)];
    };
    for (const SubscriptionBasis::Facts &facts : basis->rowFacts)
        if (leftOut(facts)) {
            anyLeftOut = true;
            break;
        }
    snapshot.movements = rows;
    if (anyLeftOut) {
        snapshot.leftOut.reserve(basis->rowFacts.size());
        for (const SubscriptionBasis::Facts &facts : basis->rowFacts)
            snapshot.leftOut.push_back(leftOut(facts));
    }
    snapshot.basis = std::move(basis);
    return snapshot;
}

} // namespace zorvik
