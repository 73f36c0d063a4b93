#include "core/subscriptions/subscription_alerts.h"

#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_payment_group.h"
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

struct AlertRow {
    const VurTransaction *movement;
    SubscriptionPaymentGroup::Service service;
};

// The charge before the candidate's last one, if the rows hold one.
const VurTransaction *previousCharge(const SubscriptionCandidate &candidate, const std::vector<AlertRow> &rows)
{
    const bool namedByCounterparty = !isKnownMerchantBrand(candidate.brand);
    const QString foldedTitle = namedByCounterparty ? foldedText(candidate.title) : QString();
    const Instant lastDay = PragueCalendar::startOfDay(candidate.lastCharge);
    const VurTransaction *previous = nullptr;
    for (const AlertRow &row : rows) {
        const VurTransaction &movement = *row.movement;
        if (!movement.amount.isNegative() || movement.currency != candidate.currency
            || !(movement.date < candidate.lastCharge) || row.service.brand != candidate.brand)
            continue;
        if (namedByCounterparty && row.service.foldedName != foldedTitle)
            continue;
        const int gap = PragueCalendar::daysBetween(PragueCalendar::startOfDay(movement.date), lastDay);
        if (gap < SubscriptionPaymentGroup::shortestMonthlyGap || gap > SubscriptionPaymentGroup::longestMonthlyGap
            || !SubscriptionDetector::similar(movement.amount, candidate.lastAmount))
            continue;
        if (!previous || SubscriptionPaymentGroup::newerFirst(&movement, previous))
            previous = &movement;
    }
    return previous;
}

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
                                            const QSet<QString> &excludedServiceIDs)
{
    SubscriptionAlerts result;
    const bool anyNumber = std::any_of(transactions.cbegin(), transactions.cend(),
                                       [](const VurTransaction &t) { return !t.amount.isNaN(); });
    if (!account || !anyNumber)
        return result;
    result.isDemo = false;

    const QList<VurTransaction> financial = exclusions.including(*account).financialRows(transactions);
    QList<VurTransaction> kept;
    std::vector<AlertRow> rows;
    rows.reserve(size_t(financial.size()));
    QHash<QString, bool> excludedKey;
    for (const VurTransaction &movement : financial) {
        SubscriptionPaymentGroup::Service service = SubscriptionPaymentGroup::serviceOf(movement);
        auto excluded = excludedKey.constFind(service.key);
        if (excluded == excludedKey.cend())
            excluded = excludedKey.insert(
                service.key, excludedServiceIDs.contains(SubscriptionDetector::serviceID(service.key, scope)));
        if (excluded.value())
            continue;
        kept.append(movement);
        rows.push_back({nullptr, std::move(service)});
    }
    for (qsizetype i = 0; i < kept.size(); ++i)
        rows[size_t(i)].movement = &kept.at(i);

    const Instant today = PragueCalendar::startOfDay(now);
    const Instant horizon = PragueCalendar::addingDays(today, renewalHorizonDays);
    QList<SubscriptionAlert> prices;
    QList<SubscriptionAlert> renewals;
    for (const SubscriptionCandidate &candidate : SubscriptionDetector::candidates(kept, scope, now)) {
        if (candidate.chargeCount < 3)
            continue;
        if (const VurTransaction *previous = previousCharge(candidate, rows)) {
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
