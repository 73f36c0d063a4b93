#include "core/subscriptions/subscription_snapshot.h"

#include "core/history/history_change.h"
#include "core/kit/derived_run.h"
#include "core/subscriptions/subscription_catalog.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/text_rules.h"
#include "foundation/text_set_lookup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zorvik {

// A table snapshots share while the few entries added since go to a small one of their
// own, so that a sync meeting a few new texts copies only the few.
template <typename Key, typename Value>
struct SharedTable {
    std::shared_ptr<QHash<Key, Value>> settled = std::make_shared<QHash<Key, Value>>();
    QHash<Key, Value> recent;

    const Value *find(const Key &key) const
    {
        if (const auto found = settled->constFind(key); found != settled->cend())
            return &found.value();
        if (const auto found = recent.constFind(key); found != recent.cend())
            return &found.value();
        return nullptr;
    }
    qsizetype size() const { return settled->size() + recent.size(); }
    void add(Key key, Value value)
    {
        // Held by no other snapshot: no copy to spare.
        if (settled.use_count() == 1) {
            settled->insert(std::move(key), std::move(value));
            return;
        }
        recent.insert(std::move(key), std::move(value));
        if (recent.size() * 4 < settled->size())
            return;
        auto merged = std::make_shared<QHash<Key, Value>>(*settled);
        merged->insert(recent);
        settled = std::move(merged);
        recent.clear();
    }
};

// What the snapshot found each movement to be. Naming a movement (brand patterns,
// folding) is the costly part of the snapshot, so it is kept for the next update.
struct SubscriptionBasis {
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
    // What a counterparty's text tells of every payment naming it.
    struct Counterpart {
        int brandRow = -1; // see merchantBrandRowOf
        QString foldedName;
    };
    struct NamingKey {
        MerchantBrand brand = MerchantBrand::Generic;
        QString foldedName;
        QString currency;
        friend bool operator==(const NamingKey &, const NamingKey &) = default;
        friend size_t qHash(const NamingKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.brand), key.foldedName, key.currency);
        }
    };
    // Every text told so far; only grows, so snapshots share it until one meets a new text.
    // Absent and empty texts tell alike. A movement's naming is its brand, folded
    // counterparty and currency: messages mostly differ (a number each), so they are kept
    // apart from the counterparties and only up to a bound.
    struct Names {
        static constexpr qsizetype messagesKept = 4096;
        SharedTable<QString, Counterpart> counterparts;
        SharedTable<QString, int> messageRows; // the first brand pattern row each matches
        SharedTable<NamingKey, int> namingAt;
        std::vector<Naming> namings;
        QHash<QString, int> serviceAt; // by key
        std::vector<QString> serviceKeys;
    };

    // What the facts were made for.
    TransferExclusionSet exclusions;
    QString scope;
    // The ids of the movements, by row: the texts only, shared with the history, never
    // the list itself.
    std::shared_ptr<const std::vector<QString>> ids = std::make_shared<const std::vector<QString>>();
    std::vector<Facts> rowFacts; // by row of `ids`

    std::shared_ptr<const Names> names = std::make_shared<const Names>();
    std::vector<QString> serviceIDs; // by service of `names`, made with `scope`

    const Naming &naming(const Facts &facts) const { return names->namings[size_t(facts.naming)]; }

    Facts factsOfMovement(const VurTransaction &movement)
    {
        static const QString none;
        const QString &counterpart = movement.counterpart ? *movement.counterpart : none;
        Counterpart told;
        if (const Counterpart *found = names->counterparts.find(counterpart)) {
            told = *found;
        } else {
            told = {merchantBrandRowOf(counterpart), foldedText(counterpart)};
            ownNames().counterparts.add(counterpart, told);
        }
        int messageRow = -1;
        if (movement.message && !movement.message->isEmpty()) {
            if (const int *row = names->messageRows.find(*movement.message)) {
                messageRow = *row;
            } else {
                messageRow = merchantBrandRowOf(*movement.message);
                if (names->messageRows.size() < Names::messagesKept)
                    ownNames().messageRows.add(*movement.message, messageRow);
            }
        }
        NamingKey key{merchantBrandOfRows({told.brandRow, messageRow}), std::move(told.foldedName), movement.currency};
        int naming = -1;
        if (const int *found = names->namingAt.find(key)) {
            naming = *found;
        } else {
            Names &own = ownNames();
            QString serviceKey = SubscriptionPaymentGroup::serviceKey(key.brand, key.foldedName, key.currency);
            auto at = own.serviceAt.constFind(serviceKey);
            if (at == own.serviceAt.cend()) {
                at = own.serviceAt.insert(serviceKey, int(own.serviceKeys.size()));
                serviceIDs.push_back(SubscriptionDetector::serviceID(serviceKey, scope));
                own.serviceKeys.push_back(std::move(serviceKey));
            }
            naming = int(own.namings.size());
            own.namings.push_back({key.brand, key.foldedName, at.value()});
            own.namingAt.add(std::move(key), naming);
        }
        return {naming, exclusions.isTransfer(movement), movement.amount.isNegative()};
    }

    // The names added to while the snapshot was made grow twofold at a time: cut to their
    // size, or every later snapshot would keep room for as many names again as it holds.
    void trimOwnNames()
    {
        if (!m_ownNames || m_ownNames->namings.capacity() <= m_ownNames->namings.size() * 9 / 8 + 64)
            return;
        m_ownNames->namings.shrink_to_fit();
        m_ownNames->serviceKeys.shrink_to_fit();
    }

private:
    // The names to add to, copied first when an earlier snapshot shares them.
    Names &ownNames()
    {
        if (!m_ownNames) {
            auto copy = std::make_shared<Names>(*names);
            m_ownNames = copy.get();
            names = std::move(copy);
        }
        return *m_ownNames;
    }
    Names *m_ownNames = nullptr;
};

// The rows of each service's payments, one service after another, newest first.
struct SubscriptionPaymentRows {
    std::vector<qint32> rows;
    std::vector<qint32> start; // by service, and the end after the last
    // The newest payment due when they were made and the oldest not due yet: the rows are the
    // payments due at any time from the one up to just before the other.
    std::optional<Instant> latestDue;
    std::optional<Instant> nextDue;
};

namespace {

using Facts = SubscriptionBasis::Facts;

// Whether `rows` are the movements of `ids`, row by row.
bool sameIDs(const std::vector<QString> &ids, const QList<VurTransaction> &rows)
{
    if (ids.size() != size_t(rows.size()))
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        DerivedRun::giveUpIfSuperseded();
        const QString &id = ids[size_t(i)];
        const QString &row = rows.at(i).id;
        if (id.constData() != row.constData() && id != row)
            return false;
    }
    return true;
}

// The facts of each movement of `basis`, taken from `old` for every movement `change`
// does not name. Both lists are walked side by side (a sync adds at the front, a few
// go); an unnamed movement that moved makes the walk look its row up by id.
void followFacts(SubscriptionBasis &basis, const QList<VurTransaction> &rows, const SubscriptionBasis &old,
                 const HistoryChange &change)
{
    const std::vector<QString> &before = *old.ids;
    const auto beforeCount = qsizetype(before.size());
    const QSet<QString> namedIDs = change.movementIDs();
    const TextSetLookup named(namedIDs);
    basis.rowFacts.reserve(size_t(rows.size()));
    std::optional<QHash<QStringView, qsizetype>> rowOf; // of `before`, once the walk is lost
    qsizetype j = 0;
    for (const VurTransaction &row : rows) {
        DerivedRun::giveUpIfSuperseded();
        const QString &id = row.id;
        qsizetype match = -1;
        if (!rowOf) {
            while (j < beforeCount && before[size_t(j)] != id && named.contains(before[size_t(j)]))
                ++j;
            if (j < beforeCount && before[size_t(j)] == id)
                match = j++;
            else if (!named.contains(id)) {
                rowOf.emplace();
                rowOf->reserve(beforeCount);
                for (qsizetype k = 0; k < beforeCount; ++k)
                    rowOf->insert(QStringView(before[size_t(k)]), k);
            }
        }
        if (rowOf)
            match = rowOf->value(QStringView(id), -1);
        if (match >= 0 && !named.contains(id))
            basis.rowFacts.push_back(old.rowFacts[size_t(match)]);
        else
            basis.rowFacts.push_back(basis.factsOfMovement(row));
    }
}

} // namespace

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

std::optional<SubscriptionSnapshot::Naming> SubscriptionSnapshot::naming(const QList<VurTransaction> &transactions,
                                                                        const TransferExclusionSet &exclusions,
                                                                        const QString &scope) const
{
    if (!basis || basis->rowFacts.size() != size_t(transactions.size()) || !(basis->exclusions == exclusions)
        || basis->scope != scope)
        return std::nullopt;
    return Naming(*basis);
}

std::optional<SubscriptionSnapshot::Payments>
SubscriptionSnapshot::payments(const QList<VurTransaction> &transactions, const TransferExclusionSet &exclusions,
                               const QString &scope, Instant now) const
{
    if (!paymentRows || !naming(transactions, exclusions, scope) || std::isnan(now.secondsSinceReference()))
        return std::nullopt;
    if ((paymentRows->latestDue && now < *paymentRows->latestDue) || (paymentRows->nextDue && *paymentRows->nextDue <= now))
        return std::nullopt;
    return Payments(*paymentRows);
}

std::span<const qint32> SubscriptionSnapshot::Payments::of(int service) const
{
    const auto at = size_t(service);
    if (at + 1 >= m_rows->start.size())
        return {};
    return std::span<const qint32>(m_rows->rows).subspan(size_t(m_rows->start[at]),
                                                          size_t(m_rows->start[at + 1] - m_rows->start[at]));
}

const QString *SubscriptionServiceIDs::ofRow(size_t row) const
{
    const Facts &facts = m_basis->rowFacts[row];
    return facts.transfer ? nullptr : &m_basis->serviceIDs[size_t(m_basis->naming(facts).service)];
}

std::vector<const QString *> SubscriptionServiceIDs::of(const QList<VurTransaction> &movements) const
{
    std::vector<const QString *> result(size_t(movements.size()), nullptr);
    if (!m_basis)
        return result;
    const std::vector<QString> &ids = *m_basis->ids;
    // Built only when the movements are not the ones the values were made of (a change
    // the values have not caught up with yet). A later movement with the same id wins.
    std::optional<QHash<QStringView, size_t>> rowOf;
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const QString &id = movements.at(i).id;
        auto row = size_t(i);
        if (row >= ids.size() || (ids[row].constData() != id.constData() && ids[row] != id)) {
            if (!rowOf) {
                rowOf.emplace();
                rowOf->reserve(qsizetype(ids.size()));
                for (size_t r = 0; r < ids.size(); ++r)
                    if (ofRow(r))
                        rowOf->insert(QStringView(ids[r]), r);
            }
            const auto found = rowOf->constFind(QStringView(id));
            if (found == rowOf->cend())
                continue;
            row = found.value();
        }
        result[size_t(i)] = ofRow(row);
    }
    return result;
}

QHash<QString, QString> SubscriptionServiceIDs::toHash() const
{
    QHash<QString, QString> table;
    if (!m_basis)
        return table;
    const std::vector<QString> &ids = *m_basis->ids;
    table.reserve(qsizetype(ids.size()));
    for (size_t row = 0; row < ids.size(); ++row)
        if (const QString *serviceID = ofRow(row))
            table.insert(ids[row], *serviceID);
    return table;
}

SubscriptionSnapshot::Naming::Row SubscriptionSnapshot::Naming::row(qsizetype row) const
{
    const Facts &facts = m_basis->rowFacts[size_t(row)];
    const SubscriptionBasis::Naming &naming = m_basis->naming(facts);
    return {naming.brand, &naming.foldedName, naming.service, facts.transfer, facts.outgoing};
}

int SubscriptionSnapshot::Naming::serviceCount() const
{
    return int(m_basis->serviceIDs.size());
}

const QString &SubscriptionSnapshot::Naming::serviceKey(int service) const
{
    return m_basis->names->serviceKeys[size_t(service)];
}

const QString &SubscriptionSnapshot::Naming::serviceID(int service) const
{
    return m_basis->serviceIDs[size_t(service)];
}

QList<VurTransaction> SubscriptionSnapshot::transactions(const QList<VurTransaction> &movements) const
{
    if (leftOut.empty())
        return movements;
    QList<VurTransaction> kept;
    kept.reserve(movements.size());
    for (qsizetype i = 0; i < movements.size(); ++i)
        if (size_t(i) >= leftOut.size() || !leftOut[size_t(i)])
            kept.append(movements.at(i));
    return kept;
}

qsizetype SubscriptionSnapshot::movementCount() const
{
    return basis ? qsizetype(basis->ids->size()) : 0;
}

const std::vector<QString> &SubscriptionSnapshot::movementIDs() const
{
    static const std::vector<QString> none;
    return basis ? *basis->ids : none;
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
    if (old) {
        basis->names = old->names;
        if (old->scope == in.scope) {
            basis->serviceIDs = old->serviceIDs;
        } else {
            for (const QString &key : basis->names->serviceKeys)
                basis->serviceIDs.push_back(SubscriptionDetector::serviceID(key, in.scope));
        }
    }

    SubscriptionSnapshot snapshot;
    const bool sameFacts = old && old->exclusions == basis->exclusions && !change.wholeHistory;
    const QList<VurTransaction> &rows = in.transactions;
    // The same movements in the same places keep their ids, shared.
    const bool sameRows = old && sameIDs(*old->ids, rows);
    if (sameRows) {
        basis->ids = old->ids;
    } else {
        auto ids = std::make_shared<std::vector<QString>>();
        ids->reserve(size_t(rows.size()));
        for (const VurTransaction &row : rows) {
            DerivedRun::giveUpIfSuperseded();
            ids->push_back(row.id);
        }
        basis->ids = std::move(ids);
    }
    if (sameFacts && !change.touchesMovements() && sameRows) {
        // The movements are the ones named last time.
        basis->rowFacts = old->rowFacts;
    } else if (sameFacts) {
        followFacts(*basis, rows, *old, change);
    } else {
        basis->rowFacts.reserve(size_t(rows.size()));
        for (const VurTransaction &row : rows) {
            DerivedRun::giveUpIfSuperseded();
            basis->rowFacts.push_back(basis->factsOfMovement(row));
        }
    }
    snapshot.serviceIDs = SubscriptionServiceIDs(basis);

    // Payments by service, newest first, as SubscriptionPaymentGroup::collect groups them.
    std::vector<SubscriptionPaymentGroup> groups;
    std::vector<int> groupOfService(basis->names->serviceKeys.size(), -1);
    auto paymentRows = std::make_shared<SubscriptionPaymentRows>();
    const VurTransaction *first = rows.constData();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        DerivedRun::giveUpIfSuperseded();
        const SubscriptionBasis::Facts &facts = basis->rowFacts[size_t(i)];
        // SubscriptionPaymentGroup::isPayment, with the amount's test made once.
        if (facts.transfer || !facts.outgoing)
            continue;
        const Instant date = rows.at(i).date;
        if (!(date <= now)) {
            // A date that is not a number is never due.
            if (now < date && (!paymentRows->nextDue || date < *paymentRows->nextDue))
                paymentRows->nextDue = date;
            continue;
        }
        if (!paymentRows->latestDue || *paymentRows->latestDue < date)
            paymentRows->latestDue = date;
        const int service = basis->naming(facts).service;
        int &group = groupOfService[size_t(service)];
        if (group < 0) {
            group = int(groups.size());
            groups.push_back(SubscriptionPaymentGroup{basis->names->serviceKeys[size_t(service)], {}, MerchantBrand::Generic, {}});
        }
        groups[size_t(group)].payments.push_back(first + i);
    }
    for (SubscriptionPaymentGroup &group : groups) {
        std::sort(group.payments.begin(), group.payments.end(),
                  DerivedRun::givingUp(SubscriptionPaymentGroup::newerFirst));
        const SubscriptionBasis::Naming &newest = basis->naming(basis->rowFacts[size_t(group.payments.front() - first)]);
        group.brand = newest.brand;
        group.foldedName = newest.foldedName;
    }
    paymentRows->start.assign(groupOfService.size() + 1, 0);
    for (std::size_t service = 0; service < groupOfService.size(); ++service) {
        const int group = groupOfService[service];
        paymentRows->start[service + 1] =
            paymentRows->start[service] + (group < 0 ? 0 : qint32(groups[size_t(group)].payments.size()));
    }
    paymentRows->rows.reserve(size_t(paymentRows->start.back()));
    for (const int group : groupOfService)
        if (group >= 0)
            for (const VurTransaction *payment : groups[size_t(group)].payments)
                paymentRows->rows.push_back(qint32(payment - first));
    // Made at a time that is not a number, they tell nothing of any other time.
    if (!std::isnan(now.secondsSinceReference()))
        snapshot.paymentRows = std::move(paymentRows);

    snapshot.entries = SubscriptionCatalog::entries(groups, in.categories, in.scope, in.decisions, in.cadences,
                                                    in.details);
    // Own transfers have no service id, so they pay nothing.
    snapshot.costs = SubscriptionCosts::make(snapshot.entries, rows, snapshot.serviceIDs.of(rows), now);
    snapshot.priceChanges = SubscriptionPriceChange::make(snapshot.entries, groups, in.scope);

    const QSet<QString> excluded = excludedIDs(in.decisions, in.details);
    std::vector<bool> excludedService(basis->serviceIDs.size(), false);
    bool anyLeftOut = false;
    for (std::size_t service = 0; service < excludedService.size(); ++service)
        excludedService[service] = excluded.contains(basis->serviceIDs[service]);
    const auto leftOut = [&](const SubscriptionBasis::Facts &facts) {
        return facts.transfer || excludedService[size_t(basis->naming(facts).service)];
    };
    for (const SubscriptionBasis::Facts &facts : basis->rowFacts)
        if (leftOut(facts)) {
            anyLeftOut = true;
            break;
        }
    if (anyLeftOut) {
        snapshot.leftOut.reserve(basis->rowFacts.size());
        for (const SubscriptionBasis::Facts &facts : basis->rowFacts)
            snapshot.leftOut.push_back(leftOut(facts));
    }
    basis->trimOwnNames();
    snapshot.basis = std::move(basis);
    return snapshot;
}

qsizetype SubscriptionSnapshot::basisBytes() const
{
    if (!basis)
        return 0;
    const SubscriptionBasis::Names &names = *basis->names;
    return qsizetype(names.namings.capacity() * sizeof(SubscriptionBasis::Naming)
                     + names.serviceKeys.capacity() * sizeof(QString)
                     + basis->rowFacts.capacity() * sizeof(SubscriptionBasis::Facts))
           + names.counterparts.size() * qsizetype(sizeof(QString) + sizeof(SubscriptionBasis::Counterpart))
           + names.messageRows.size() * qsizetype(sizeof(QString) + sizeof(int))
           + names.namingAt.size() * qsizetype(sizeof(SubscriptionBasis::NamingKey) + sizeof(int));
}

} // namespace zorvik
