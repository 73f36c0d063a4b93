/*
 * Gathers one counterparty's movements over a period that ends today and sorts them newest first.
 * It totals them per currency and splits one currency's financial rows, own transfers left out,
 * into per-month income and expenses. title and periodFromRaw map between Period values, their
 * labels and raw month counts.
 */
#include "core/movements/counterparty_profile.h"

#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <algorithm>

namespace zorvik {

CounterpartyProfile CounterpartyProfile::make(const VurTransaction &movement, const QList<VurTransaction> &movements,
                                              Period period, const QString &currency,
                                              const TransferExclusionSet &exclusions, Instant now)
{
    const int months = int(period);
    // With Period::quarter, months is 3 and first is two months before the current one. The
    // interval then runs from that month's start to midnight after today.
    const ReserveMonth first = ReserveMonth(now).shifted(1 - months);
    CounterpartyProfile profile{CounterpartyIdentity(movement),
                                {first.start(), PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1)},
                                {},
                                {},
                                {}};

    // A NaN amount is dropped too. A date after now is excluded even though the interval reaches
    // midnight after today.
    for (const VurTransaction &candidate : movements) {
        // The digest comes last: only for movements inside the period.
        if (candidate.amount.isNaN() || candidate.date < profile.interval.start
            || !(candidate.date < profile.interval.end) || now < candidate.date
            || CounterpartyIdentity(candidate).id != profile.identity.id)
            continue;
        profile.rows.append(candidate);
    }
    // Ties on date fall back to ascending id, so rows of the same day keep a fixed order.
    std::stable_sort(profile.rows.begin(), profile.rows.end(), [](const VurTransaction &a, const VurTransaction &b) {
        if (a.date != b.date)
            return b.date < a.date;
        return a.id < b.id;
    });
    profile.totals = MovementResultsSummary::make(profile.rows, exclusions, MovementFilter::Category::all(), {});

    QList<VurTransaction> historyRows = exclusions.financialRows(profile.rows);
    historyRows.removeIf([&](const VurTransaction &m) { return m.currency != currency; });
    // Each month k collects the rows in [start of month k, start of month k+1). A negative amount
    // adds its magnitude to expenses, a positive one adds to income, and a zero amount adds to
    // neither.
    for (int k = 0; k < months; ++k) {
        const Instant start = first.shifted(k).start();
        const Instant end = first.shifted(k + 1).start();
        Month month{start, {}, {}};
        for (const VurTransaction &m : historyRows) {
            if (m.date < start || !(m.date < end))
                continue;
            if (m.amount.isNegative())
                month.expenses += m.amount.abs();
            else if (!m.amount.isZero())
                month.income += m.amount;
        }
        profile.history.append(month);
    }
    return profile;
}

QString CounterpartyProfile::title(Period period)
{
    switch (period) {
    case Period::month: return QStringLiteral("Tento měsíc");
    case Period::quarter: return QStringLiteral("3 měsíce");
    case Period::year: return QStringLiteral("12 měsíců");
    }
    return {};
}

std::optional<CounterpartyProfile::Period> CounterpartyProfile::periodFromRaw(int months)
{
    for (const Period period : allPeriods) {
        if (int(period) == months)
            return period;
    }
    return std::nullopt;
}

} // namespace zorvik
