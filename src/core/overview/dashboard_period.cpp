/*
 * Maps each dashboard period to its stored raw value, its Czech label and its Prague-calendar
 * interval, and formats an interval as range text. One static table feeds the raw values, labels,
 * lookup and listing, so its rows must stay in the enum's order for indexing by the enum value to
 * hold.
 */
#include "core/overview/dashboard_period.h"

#include "foundation/raw_value_lookup.h"
#include "foundation/reminder_dates.h"

#include <array>

namespace zorvik {

namespace {

struct PeriodEntry {
    DashboardPeriod value;
    QString rawValue;
    QString label;
};

const std::array<PeriodEntry, 4> &periods()
{
    using P = DashboardPeriod;
    static const std::array<PeriodEntry, 4> table{{
        {P::Week, QStringLiteral("week"), QStringLiteral("Týden")},
        {P::Month, QStringLiteral("month"), QStringLiteral("Měsíc")},
        {P::Quarter, QStringLiteral("quarter"), QStringLiteral("Čtvrtletí")},
        {P::Year, QStringLiteral("year"), QStringLiteral("Rok")},
    }};
    return table;
}

} // namespace

QString dashboardPeriodRawValue(DashboardPeriod period)
{
    // The enum value cast to an index selects the row; this holds only while the table lists the
    // periods in declaration order.
    return periods()[static_cast<size_t>(period)].rawValue;
}

std::optional<DashboardPeriod> dashboardPeriodFromRawValue(const QString &raw)
{
    return caseForRawValue(periods(), raw);
}

QString dashboardPeriodLabel(DashboardPeriod period)
{
    return periods()[static_cast<size_t>(period)].label;
}

QList<DashboardPeriod> allDashboardPeriods()
{
    return casesOf(periods());
}

DateInterval dashboardPeriodInterval(DashboardPeriod period, Instant now)
{
    switch (period) {
    case DashboardPeriod::Week:
        return PragueCalendar::weekInterval(now);
    case DashboardPeriod::Month:
        return PragueCalendar::monthInterval(now);
    case DashboardPeriod::Quarter: {
        const PragueDateFields f = PragueCalendar::fields(now);
        // Rounds down to the quarter's first month: May (5) gives 4 / 3 * 3 + 1 = 4, December (12)
        // gives 11 / 3 * 3 + 1 = 10.
        const int first = (f.month - 1) / 3 * 3 + 1;
        // The first of a month always exists.
        const Instant start = *PragueCalendar::dayStart(f.year, first, 1);
        return {start, PragueCalendar::addingMonths(start, 3)};
    }
    case DashboardPeriod::Year: {
        // The end is the end of the current month, and the start twelve months earlier, so the
        // current month is the last of twelve whole months.
        const Instant end = PragueCalendar::monthInterval(now).end;
        return {PragueCalendar::addingMonths(end, -12), end};
    }
    }
    Q_UNREACHABLE();
    return {};
}

QString dashboardRangeText(DashboardPeriod period, const DateInterval &interval)
{
    const QString format = period == DashboardPeriod::Year ? QStringLiteral("LLLL yyyy") : QStringLiteral("d. M. yyyy");
    // The end is exclusive, so a second before it is formatted; the end itself would show the next
    // period's first day or month.
    return ReminderDates::text(interval.start, format) + QStringLiteral(" – ")
        + ReminderDates::text(interval.end.addingSeconds(-1), format);
}

QString dashboardPeriodRangeLabel(DashboardPeriod period, Instant now)
{
    return dashboardRangeText(period, dashboardPeriodInterval(period, now));
}

} // namespace zorvik
