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

// The charges that may come before a candidate's last one: past payments of the services
// its name would name (a known brand, else the folded counterparty, in any currency),
// newest first, so that each candidate looks only at its own charges of the month before.
class EarlierCharges {
public:
    explicit EarlierCharges(const ServicePayments &byService) : m_byService(byService)
    {
        // A service's payments share its brand when it is a known one, else its folded name.
        for (std::size_t service = 0; service < byService.size(); ++service)
            if (!byService[service].empty())
                m_services[keyOf(byService[service].front()->brand, *byService[service].front()->foldedName)]
                    .push_back(service);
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
            const std::vector<const AlertRow *> &payments = m_byService[service];
            auto at = std::partition_point(payments.cbegin(), payments.cend(), [&](const AlertRow *row) {
                return !(row->movement->date < candidate.lastCharge);
            });
            // Newest first: the first that fits is the service's newest that does.
            for (; at != payments.cend() && !((*at)->movement->date < earliest); ++at) {
                const VurTransaction &movement = *(*at)->movement;
                if ((*at)->brand != candidate.brand || movement.currency != candidate.currency)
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

    const ServicePayments &m_byService;
    QHash<Key, std::vector<std::size_t>> m_services;
};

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

    // Naming every movement's service is the costly part: values made of the same
    // movements have done it already.
    const TransferExclusionSet transfers = exclusions.including(*account);
    const std::optional<SubscriptionSnapshot::Naming> naming =
        named ? named->naming(transactions, transfers, scope) : std::nullopt;
    const NamedRows rows = naming ? readEach(transactions, *naming, excludedServiceIDs)
                                  : nameEach(transactions, scope, transfers, excludedServiceIDs);

    const Instant today = PragueCalendar::startOfDay(now);
    const Instant horizon = PragueCalendar::addingDays(today, renewalHorizonDays);
    QList<SubscriptionAlert> prices;
    QList<SubscriptionAlert> renewals;
    const ServicePayments payments = paymentsOf(rows, now);
    const EarlierCharges earlier(payments);
    for (const SubscriptionCandidate &candidate : candidatesOf(rows, payments)) {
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
    result.alerts = prices + renewals;
    return result;
}

} // namespace zorvik
