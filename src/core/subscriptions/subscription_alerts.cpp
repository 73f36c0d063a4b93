#include "core/subscriptions/subscription_alerts.h"

#include "core/kit/derived_run.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <vector>

namespace zorvik {

namespace {

constexpr int renewalHorizonDays = 7;

// A movement that counts (no own transfer, no excluded service) with what names its service.
struct AlertRow {
    const VurTransaction *movement;
    MerchantBrand brand;
    const QString *foldedName;
    int service;
    bool outgoing; // below zero: told once, a decimal's sign costs
};

// The movements that count, each with its service, and the services by index.
struct NamedRows {
    std::vector<AlertRow> rows; // in input order
    std::vector<QString> serviceKeys;
    std::vector<QString> serviceIDs;
    // The services named here, when no snapshot had named them; the rows point into it.
    std::vector<SubscriptionPaymentGroup::Service> named;
};

NamedRows nameEach(const QList<VurTransaction> &transactions, const QString &scope,
                   const TransferExclusionSet &exclusions, const QSet<QString> &excludedServiceIDs)
{
    NamedRows result;
    result.named.reserve(size_t(transactions.size())); // the rows point into it
    QHash<QString, int> serviceAt;
    std::vector<bool> excluded;
    for (const VurTransaction &movement : transactions) {
        // A superseded figures run lets go of its movements at once.
        DerivedRun::giveUpIfSuperseded();
        if (exclusions.isTransfer(movement))
            continue;
        const SubscriptionPaymentGroup::Service &service =
            result.named.emplace_back(SubscriptionPaymentGroup::serviceOf(movement));
        auto at = serviceAt.constFind(service.key);
        if (at == serviceAt.cend()) {
            at = serviceAt.insert(service.key, int(result.serviceKeys.size()));
            result.serviceKeys.push_back(service.key);
            result.serviceIDs.push_back(SubscriptionDetector::serviceID(service.key, scope));
            excluded.push_back(excludedServiceIDs.contains(result.serviceIDs.back()));
        }
        if (!excluded[size_t(at.value())])
            result.rows.push_back({&movement, service.brand, &service.foldedName, at.value(), movement.amount.isNegative()});
    }
    return result;
}

// The same, read from how a snapshot named these very movements.
NamedRows readEach(const QList<VurTransaction> &transactions, const SubscriptionSnapshot::Naming &naming,
                   const QSet<QString> &excludedServiceIDs)
{
    NamedRows result;
    std::vector<bool> excluded(size_t(naming.serviceCount()), false);
    for (int service = 0; service < naming.serviceCount(); ++service) {
        result.serviceKeys.push_back(naming.serviceKey(service));
        result.serviceIDs.push_back(naming.serviceID(service));
        excluded[size_t(service)] = excludedServiceIDs.contains(result.serviceIDs.back());
    }
    result.rows.reserve(size_t(transactions.size()));
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        DerivedRun::giveUpIfSuperseded();
        const SubscriptionSnapshot::Naming::Row row = naming.row(i);
        if (!row.transfer && !excluded[size_t(row.service)])
            result.rows.push_back({&transactions.at(i), row.brand, row.foldedName, row.service, row.outgoing});
    }
    return result;
}

// The payments of each service, newest first, as SubscriptionPaymentGroup::collect groups them.
using ServicePayments = std::vector<std::vector<const AlertRow *>>;

ServicePayments paymentsOf(const NamedRows &named, Instant now)
{
    ServicePayments byService(named.serviceKeys.size());
    for (const AlertRow &row : named.rows)
        // SubscriptionPaymentGroup::isPayment, with the sign told once.
        if (row.outgoing && row.movement->date <= now)
            byService[size_t(row.service)].push_back(&row);
    const auto newerFirst = [](const AlertRow *a, const AlertRow *b) {
        return SubscriptionPaymentGroup::newerFirst(a->movement, b->movement);
    };
    for (std::vector<const AlertRow *> &payments : byService)
        // The history comes newest first: mostly there is nothing to sort.
        if (!std::is_sorted(payments.begin(), payments.end(), newerFirst))
            std::sort(payments.begin(), payments.end(), newerFirst);
    return byService;
}

// The monthly chains among the payments, as SubscriptionDetector::candidates finds them in
// the movements that count, in no particular order.
QList<SubscriptionCandidate> candidatesOf(const NamedRows &named, const ServicePayments &byService)
{
    QList<SubscriptionCandidate> result;
    for (std::size_t service = 0; service < byService.size(); ++service) {
        const std::vector<const AlertRow *> &payments = byService[service];
        if (payments.empty())
            continue;
        SubscriptionPaymentGroup group{named.serviceKeys[service], *payments.front()->foldedName,
                                       payments.front()->brand, {}};
        group.payments.reserve(payments.size());
        for (const AlertRow *payment : payments)
            group.payments.push_back(payment->movement);
        if (const auto chain = SubscriptionDetector::monthlyChain(group))
            result.append(SubscriptionDetector::candidate(group, *chain, named.serviceIDs[service]));
    }
    return result;
}

// The payments of each service named by the alert's own pass, for EarlierCharges.
class NamedPayments {
public:
    explicit NamedPayments(const ServicePayments &byService) : m_byService(byService) {}
    std::size_t services() const { return m_byService.size(); }
    std::size_t count(std::size_t service) const { return m_byService[service].size(); }
    const VurTransaction &movement(std::size_t service, std::size_t at) const
    {
        return *m_byService[service][at]->movement;
    }
    MerchantBrand brand(std::size_t service, std::size_t at) const { return m_byService[service][at]->brand; }
    const QString &foldedName(std::size_t service, std::size_t at) const
    {
        return *m_byService[service][at]->foldedName;
    }

private:
    const ServicePayments &m_byService;
};

// The same, as subscription values made of these very movements grouped them: only the
// payments looked at are read.
class KeptPayments {
public:
    KeptPayments(const QList<VurTransaction> &transactions, const SubscriptionSnapshot::Naming &naming,
                 const SubscriptionSnapshot::Payments &payments, const QSet<QString> &excludedServiceIDs)
        : m_transactions(transactions), m_naming(naming), m_payments(payments)
    {
        m_excluded.reserve(size_t(naming.serviceCount()));
        for (int service = 0; service < naming.serviceCount(); ++service)
            m_excluded.push_back(excludedServiceIDs.contains(naming.serviceID(service)));
    }
    std::size_t services() const { return m_excluded.size(); }
    std::size_t count(std::size_t service) const
    {
        return m_excluded[service] ? 0 : m_payments.of(int(service)).size();
    }
    const VurTransaction &movement(std::size_t service, std::size_t at) const
    {
        ++m_read;
        return m_transactions.at(rowOf(service, at));
    }
    MerchantBrand brand(std::size_t service, std::size_t at) const { return m_naming.row(rowOf(service, at)).brand; }
    const QString &foldedName(std::size_t service, std::size_t at) const
    {
        return *m_naming.row(rowOf(service, at)).foldedName;
    }
    qint64 movementsRead() const { return m_read; }

private:
    qsizetype rowOf(std::size_t service, std::size_t at) const { return m_payments.of(int(service))[at]; }

    const QList<VurTransaction> &m_transactions;
    const SubscriptionSnapshot::Naming &m_naming;
    const SubscriptionSnapshot::Payments &m_payments;
    std::vector<bool> m_excluded;
    mutable qint64 m_read = 0;
};

// The charges that may come before a candidate's last one: past payments of the services
// its name would name (a known brand, else the folded counterparty, in any currency),
// newest first, so that each candidate looks only at its own charges of the month before.
template <typename Payments>
class EarlierCharges {
public:
    explicit EarlierCharges(const Payments &payments) : m_payments(payments)
    {
        // A service's payments share its brand when it is a known one, else its folded name.
        for (std::size_t service = 0; service < payments.services(); ++service)
            if (payments.count(service) > 0)
                m_services[keyOf(payments.brand(service, 0), payments.foldedName(service, 0))].push_back(service);
    }

    // The charge before the candidate's last one, if there is one.
    const VurTransaction *previous(const SubscriptionCandidate &candidate) const
    {
        const auto services = m_services.constFind(keyOf(candidate.brand, foldedText(candidate.title)));
        if (services == m_services.cend())
            return nullptr;
        const Instant lastDay = PragueCalendar::startOfDay(candidate.lastCharge);
        // Days are Prague days: a day more than the longest gap covers a shifted hour.
        const Instant earliest = lastDay.addingSeconds(-86400.0 * (SubscriptionPaymentGroup::longestMonthlyGap + 1));
        const VurTransaction *previous = nullptr;
        for (const std::size_t service : services.value()) {
            // Newest first: the first not newer than the last charge, found by halves.
            std::size_t at = 0;
            for (std::size_t count = m_payments.count(service); count > 0;) {
                const std::size_t half = count / 2;
                if (!(m_payments.movement(service, at + half).date < candidate.lastCharge)) {
                    at += half + 1;
                    count -= half + 1;
                } else {
                    count = half;
                }
            }
            // The first that fits is the service's newest that does.
            for (; at < m_payments.count(service); ++at) {
                const VurTransaction &movement = m_payments.movement(service, at);
                if (movement.date < earliest)
                    break;
                if (m_payments.brand(service, at) != candidate.brand || movement.currency != candidate.currency)
                    continue;
                const int gap = PragueCalendar::daysBetween(PragueCalendar::startOfDay(movement.date), lastDay);
                if (gap < SubscriptionPaymentGroup::shortestMonthlyGap
                    || gap > SubscriptionPaymentGroup::longestMonthlyGap
                    || !SubscriptionDetector::similar(movement.amount, candidate.lastAmount))
                    continue;
                if (!previous || SubscriptionPaymentGroup::newerFirst(&movement, previous))
                    previous = &movement;
                break;
            }
        }
        return previous;
    }

private:
    struct Key {
        MerchantBrand brand; // Generic for every brand that names no service
        QString foldedName;  // empty for a known brand: it names the service alone
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, int(key.brand), key.foldedName); }
    };
    static Key keyOf(MerchantBrand brand, const QString &foldedName)
    {
        return isKnownMerchantBrand(brand) ? Key{brand, QString()} : Key{MerchantBrand::Generic, foldedName};
    }

    const Payments &m_payments;
    QHash<Key, std::vector<std::size_t>> m_services;
};

// Price alerts first, then renewals; each by next estimate, then id.
template <typename Payments>
QList<SubscriptionAlert> alertsOf(const QList<SubscriptionCandidate> &candidates, const EarlierCharges<Payments> &earlier,
                                  Instant now)
{
    const Instant today = PragueCalendar::startOfDay(now);
    const Instant horizon = PragueCalendar::addingDays(today, renewalHorizonDays);
    QList<SubscriptionAlert> prices;
    QList<SubscriptionAlert> renewals;
    for (const SubscriptionCandidate &candidate : candidates) {
        if (candidate.chargeCount < 3)
            continue;
        if (const VurTransaction *previous = earlier.previous(candidate)) {
            const Decimal amount = previous->amount.abs();
            if (amount != candidate.lastAmount)
                prices.append({candidate, SubscriptionAlert::PriceChange{amount, candidate.lastAmount}});
        }
        if (today <= candidate.nextEstimate && candidate.nextEstimate <= horizon)
            renewals.append({candidate, SubscriptionAlert::Renewal{candidate.nextEstimate}});
    }
    const auto byEstimate = [](const SubscriptionAlert &a, const SubscriptionAlert &b) {
        if (a.candidate.nextEstimate != b.candidate.nextEstimate)
            return a.candidate.nextEstimate < b.candidate.nextEstimate;
        return a.id() < b.id();
    };
    std::sort(prices.begin(), prices.end(), byEstimate);
    std::sort(renewals.begin(), renewals.end(), byEstimate);
    return prices + renewals;
}

std::atomic<qint64> movementsReadSoFar{0};

} // namespace

QString SubscriptionAlert::id() const
{
    return candidate.id + (isPriceChange() ? QStringLiteral("-price") : QStringLiteral("-renewal"));
}

QString SubscriptionAlert::detail() const
{
    if (const auto *change = std::get_if<PriceChange>(&kind))
        return QStringLiteral("Změna částky · ") + formatMoney(change->previous, candidate.currency)
               + QStringLiteral(" → ") + formatMoney(change->current, candidate.currency);
    return QStringLiteral("Obnova ") + ReminderDates::text(std::get<Renewal>(kind).date, QStringLiteral("d. M."))
           + QStringLiteral(" · odhad");
}

SubscriptionAlerts SubscriptionAlerts::make(const std::optional<VurAccount> &account,
                                            const QList<VurTransaction> &transactions, const QString &scope,
                                            Instant now, const TransferExclusionSet &exclusions,
                                            const QSet<QString> &excludedServiceIDs, const SubscriptionSnapshot *named)
{
    SubscriptionAlerts result;
    const bool anyNumber = std::any_of(transactions.cbegin(), transactions.cend(),
                                       [](const VurTransaction &t) { return !t.amount.isNaN(); });
    if (!account || !anyNumber)
        return result;
    result.isDemo = false;

    const TransferExclusionSet transfers = exclusions.including(*account);
    if (named) {
        // Values made of the same movements grouped every service's payments already, and
        // their entries hold every monthly chain: only the charges before each are read.
        if (const auto payments = named->payments(transactions, transfers, scope, now)) {
            const SubscriptionSnapshot::Naming naming = *named->naming(transactions, transfers, scope);
            const KeptPayments kept(transactions, naming, *payments, excludedServiceIDs);
            QList<SubscriptionCandidate> candidates;
            for (const SubscriptionEntry &entry : named->entries)
                if (entry.estimate && !excludedServiceIDs.contains(entry.id))
                    candidates.append(*entry.estimate);
            result.alerts = alertsOf(candidates, EarlierCharges(kept), now);
            movementsReadSoFar += kept.movementsRead();
            return result;
        }
    }

    // Naming every movement's service is the costly part: values made of the same
    // movements have done it already.
    const std::optional<SubscriptionSnapshot::Naming> naming =
        named ? named->naming(transactions, transfers, scope) : std::nullopt;
    const NamedRows rows = naming ? readEach(transactions, *naming, excludedServiceIDs)
                                  : nameEach(transactions, scope, transfers, excludedServiceIDs);
    movementsReadSoFar += transactions.size();
    const ServicePayments payments = paymentsOf(rows, now);
    const NamedPayments fromRows(payments);
    result.alerts = alertsOf(candidatesOf(rows, payments), EarlierCharges(fromRows), now);
    return result;
}

bool SubscriptionAlerts::readsEveryMovement(const std::optional<VurAccount> &account,
                                            const QList<VurTransaction> &transactions, const QString &scope,
                                            Instant now, const TransferExclusionSet &exclusions,
                                            const SubscriptionSnapshot *named)
{
    return account && !transactions.isEmpty()
           && !(named && named->payments(transactions, exclusions.including(*account), scope, now));
}

qint64 SubscriptionAlerts::movementsRead()
{
    return movementsReadSoFar.load();
}

} // namespace zorvik
