/*
 * Totals movements for the dashboard in one currency and date interval, sorting each counted
 * movement into income, expenses or transfers. TotalsRule is the shared classifier:
 * DashboardTotals::make applies it once per movement, while CashflowSeries::make cuts the period
 * into daily or monthly buckets and adds each movement to the series total and its bucket in the
 * same call. overviewFinancialRows filters by the same half-open interval but asks the exclusion
 * set itself whether a movement is a transfer.
 */
#include "core/overview/cashflow_series.h"

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/kit/derived_run.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/reminder_dates.h"

#include <algorithm>
#include <vector>

namespace zorvik {

namespace {

// Decides what one movement inside the interval is and adds it. The own account, when
// given, counts as one of the exclusion set's identities without copying the set.
class TotalsRule {
public:
    // own is copied into the rule; the currency and the identities are held by reference.
    TotalsRule(const QString &currency, const TransferExclusionSet &exclusions,
               std::optional<TransferAccountIdentity> own = std::nullopt)
        : m_currency(currency), m_exclusions(exclusions.identities()), m_own(std::move(own))
    {
    }

    // Adds to every totals given; false when the movement counts nowhere.
    template <typename... Totals>
    bool add(const VurTransaction &movement, Totals &...totals) const
    {
        // NaN amounts add nothing and raise no count.
        if (movement.amount.isNaN())
            return false;
        // Other currencies only raise a count, with no amount, and still return true.
        if (movement.currency != m_currency) {
            ((++totals.excludedCurrencyCount), ...);
            return true;
        }
        // A zero amount is counted under its kind but adds to neither side.
        const int sign = movement.amount.signum();
        if (isTransfer(movement)) {
            ((++totals.transferCount), ...);
            if (sign > 0)
                ((totals.transferIn += movement.amount), ...);
            else if (sign < 0)
                ((totals.transferOut -= movement.amount), ...);
            return true;
        }
        ((++totals.movementCount), ...);
        // Outflows are subtracted while negative, so expenses and transferOut grow as positive
        // numbers: an amount of −250 adds 250 to expenses.
        if (sign > 0)
            ((totals.income += movement.amount), ...);
        else if (sign < 0)
            ((totals.expenses -= movement.amount), ...);
        return true;
    }

private:
    bool isTransfer(const VurTransaction &movement) const
    {
        // Without identities and without an own account nothing can be a transfer, so the lookup
        // is skipped.
        if (m_exclusions.isEmpty() && !m_own)
            return false;
        const auto identity = TransferAccountIdentity::account(movement.contraAccount, movement.contraBankCode);
        // A counter-account that yields no identity is never a transfer; m_own matches a movement
        // to the account itself.
        return identity && (m_exclusions.contains(*identity) || identity == m_own);
    }

    const QString &m_currency;
    const QSet<TransferAccountIdentity> &m_exclusions;
    std::optional<TransferAccountIdentity> m_own;
};

// Half-open: a movement dated exactly at end belongs to the next interval.
bool inside(const DateInterval &interval, Instant date)
{
    return interval.start <= date && date < interval.end;
}

} // namespace

DashboardTotals DashboardTotals::make(const QList<VurTransaction> &transactions, const QString &currency,
                                      const DateInterval &interval, const TransferExclusionSet &exclusions)
{
    const TotalsRule rule(currency, exclusions);
    DashboardTotals totals;
    for (const VurTransaction &movement : transactions) {
        if (inside(interval, movement.date))
            rule.add(movement, totals);
    }
    return totals;
}

QString CashflowSeries::subtitle() const
{
    return dashboardRangeText(period, interval) + QStringLiteral(" · ") + currency;
}

CashflowSeries CashflowSeries::make(const std::optional<VurAccount> &account,
                                    const QList<VurTransaction> &transactions, DashboardPeriod period, Instant now,
                                    const TransferExclusionSet &exclusions)
{
    CashflowSeries series;
    series.period = period;
    series.interval = dashboardPeriodInterval(period, now);
    // Without an account the currency falls back to CZK and there is no own identity.
    series.currency = account ? account->currency : QStringLiteral("CZK");
    std::optional<TransferAccountIdentity> own;
    if (account)
        own = TransferAccountIdentity::account(account->accountID, account->bankID);
    const TotalsRule rule(series.currency, exclusions, own);

    // Week and Month get one bucket per day, every other period one per month.
    const bool daily = period == DashboardPeriod::Week || period == DashboardPeriod::Month;
    const QString labelFormat = daily ? QStringLiteral("d.") : QStringLiteral("LLL");
    const QString titleFormat = daily ? QStringLiteral("d. MMMM yyyy") : QStringLiteral("LLLL yyyy");
    std::vector<Instant> starts;
    // The last bucket is cut at interval.end, so the buckets tile the interval with no gap or
    // overlap.
    for (Instant s = series.interval.start; s < series.interval.end;) {
        const Instant next = daily ? PragueCalendar::addingDays(s, 1) : PragueCalendar::addingMonths(s, 1);
        const Instant end = next < series.interval.end ? next : series.interval.end;
        series.buckets.append(
            {s, end, ReminderDates::text(s, labelFormat), ReminderDates::text(s, titleFormat), DashboardTotals{}});
        starts.push_back(s);
        s = end;
    }

    // One pass: the interval test first, then the bucket by its start.
    for (const VurTransaction &movement : transactions) {
        // A superseded figures run lets go of its movements at once.
        DerivedRun::giveUpIfSuperseded();
        if (!inside(series.interval, movement.date))
            continue;
        // upper_bound finds the first start after the date; the one before it is the bucket
        // holding the date. With starts 1, 2, 3 and date 2.5 the index is 1. The interval test
        // above keeps it in range.
        const auto bucket = std::upper_bound(starts.begin(), starts.end(), movement.date) - starts.begin() - 1;
        rule.add(movement, series.totals, series.buckets[bucket].totals);
    }

    // Demo when there is no account or nothing counted as a movement or transfer; movements
    // counted only for their currency do not make the series live.
    series.mode = !account || series.totals.movementCount + series.totals.transferCount < 1 ? DashboardDataMode::Demo
                                                                                              : DashboardDataMode::Live;
    return series;
}

QList<VurTransaction> overviewFinancialRows(const QList<VurTransaction> &transactions, const DateInterval &interval,
                                            const TransferExclusionSet &exclusions)
{
    // Kept positions first, so the list is allocated once: growing it copies every row.
    std::vector<qsizetype> kept;
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const VurTransaction &movement = transactions.at(i);
        if (inside(interval, movement.date) && !exclusions.isTransfer(movement))
            kept.push_back(i);
    }
    QList<VurTransaction> rows;
    rows.reserve(qsizetype(kept.size()));
    for (qsizetype i : kept)
        rows.append(transactions.at(i));
    return rows;
}

} // namespace zorvik
