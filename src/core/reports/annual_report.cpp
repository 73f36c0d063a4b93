/*
 * Builds a year's report from twelve monthly reports and lists the years a picker offers. make
 * clips the interval to today and filters the movements to the year once. It builds each month
 * from that subset, then sums the year's totals, category totals and counted services from the
 * months' own rows. years merges the last five years, each movement's year and the selected one
 * into a newest-first list, bounded by the supported range and the current year.
 */
#include "core/reports/annual_report.h"

#include "core/subscriptions/subscription_entry.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <set>

namespace zorvik {

namespace {

constexpr int firstReportYear = 1900;
constexpr int lastReportYear = 2199;

} // namespace

std::optional<AnnualReport> AnnualReport::make(int year, const QString &accountLabel,
                                               const QList<VurTransaction> &transactions,
                                               const QList<CategoryValue> &categories,
                                               const QList<SubscriptionEntry> &subscriptions, const QString &scope,
                                               const TransferExclusionSet &exclusions,
                                               const std::optional<VurDateRange> &coverage,
                                               const std::optional<Instant> &lastSuccess, Instant now)
{
    // The range is checked before any calendar call. A year whose first day has no Prague day
    // start also yields nothing.
    if (year < firstReportYear || year > lastReportYear)
        return std::nullopt;
    const std::optional<Instant> yearStart = PragueCalendar::dayStart(year, 1, 1);
    if (!yearStart)
        return std::nullopt;
    const Instant yearEnd = PragueCalendar::addingYears(*yearStart, 1);

    AnnualReport report;
    report.year = year;
    const Instant tomorrow = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1);
    // For the current year the end is tomorrow's start; for a past year it is the year's end. For
    // a future year the end is the year's start, which gives an empty interval.
    report.interval = {*yearStart, std::max(*yearStart, std::min(tomorrow, yearEnd))};

    // Each month walks only the year's movements, not the whole history.
    QList<VurTransaction> ofYear;
    for (const VurTransaction &t : transactions) {
        if (*yearStart <= t.date && t.date < yearEnd)
            ofYear.append(t);
    }
    const ReserveMonth january(*yearStart);
    QList<VurTransaction> rows;
    for (int i = 0; i < 12; ++i) {
        report.months.append(MonthlyReport::make(january.shifted(i), accountLabel, ofYear, categories, subscriptions,
                                                 scope, exclusions, coverage, lastSuccess, now));
        // The year's rows are the months' own transaction lists, so the year totals count exactly
        // what the months counted.
        rows.append(report.months.last().transactions);
    }

    report.totals = MovementResultsSummary::make(rows, exclusions, MovementFilter::Category::all(), {});
    report.categories = MonthlyReport::categoryTotals(exclusions.financialRows(rows), categories);

    QSet<QString> counted;
    for (const SubscriptionEntry &entry : subscriptions) {
        // Only confirmed subscriptions, and automatic ones that have an estimate, are summed for
        // the year.
        if (entry.decision == SubscriptionDecision::Confirmed
            || (entry.decision == SubscriptionDecision::Automatic && entry.estimate))
            counted.insert(entry.id);
    }
    QHash<QString, qsizetype> rowOf;
    for (const MonthlyReport &month : std::as_const(report.months)) {
        for (const MonthlyReport::PaidService &service : month.services) {
            if (!counted.contains(service.id))
                continue;
            // rowOf maps a service id to its index in report.services, so each service gets one
            // row that is added to across months. The first month met supplies the title, currency
            // and status.
            auto found = rowOf.constFind(service.id);
            if (found == rowOf.cend()) {
                found = rowOf.insert(service.id, report.services.size());
                report.services.append({service.id, service.title, service.currency, Decimal(), 0, service.status});
            }
            MonthlyReport::PaidService &sum = report.services[*found];
            sum.paid += service.paid;
            sum.count += service.count;
        }
    }
    std::sort(report.services.begin(), report.services.end(),
              [](const MonthlyReport::PaidService &a, const MonthlyReport::PaidService &b) {
                  // Largest amount paid comes first; equal amounts fall back to id order, so the
                  // order stays the same between draws.
                  return a.paid != b.paid ? a.paid > b.paid : a.id < b.id;
              });
    report.coverageMessage = MonthlyReport::coverageText(report.interval, coverage, lastSuccess);
    return report;
}

QList<int> AnnualReport::years(const QList<VurTransaction> &transactions, int selected, Instant now)
{
    const int current = PragueCalendar::fields(now).year;
    std::set<int, std::greater<>> years;
    for (int n = 0; n < 5; ++n)
        years.insert(current - n);
    // Movements come in runs of one year: the last year's span answers most of them.
    std::optional<DateInterval> last;
    for (const VurTransaction &t : transactions) {
        // A movement inside the span of the last year looked up skips the calendar call, so a run
        // of movements from one year costs one lookup.
        if (last && last->start <= t.date && t.date < last->end)
            continue;
        const int year = PragueCalendar::fields(t.date).year;
        years.insert(year);
        if (const auto start = PragueCalendar::dayStart(year, 1, 1))
            last = DateInterval{*start, PragueCalendar::addingYears(*start, 1)};
    }
    years.insert(selected);
    QList<int> offered;
    for (int year : years) {
        // Years outside 1900 to 2199 or after the current year are dropped, including a selected
        // one.
        if (year >= firstReportYear && year <= lastReportYear && year <= current)
            offered.append(year);
    }
    return offered;
}

} // namespace zorvik
