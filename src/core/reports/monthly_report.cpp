/*
 * Builds a MonthlyReport in one call. make cuts the transactions to the report interval and sorts
 * them, then sets own transfers apart by the exclusion set. Per-currency totals come from the
 * whole list, while category totals and paid services come from the non-transfers only. The
 * coverage helpers test whether the loaded date range spans the interval and word that for
 * display, and rangeTitle names its first and last day.
 */
#include "core/reports/monthly_report.h"

#include "core/categories/movement_allocation.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

#include <QMap>
#include <algorithm>
#include <map>

namespace zorvik {

namespace {

// These words are part of both the lookup key in categoryTotals and CategoryTotal::id, so the two
// stay consistent.
QString directionText(CategoryKind kind)
{
    return kind == CategoryKind::income ? QStringLiteral("income") : QStringLiteral("expense");
}

QString categoryDisplayName(const CategoryValue &category)
{
    return category.isArchived ? category.name + QStringLiteral(" (archiv)") : category.name;
}

// The report's span: from the month start to the end of the month or of today, never
// before its start.
DateInterval reportInterval(const ReserveMonth &month, Instant now)
{
    const Instant start = month.start();
    const Instant monthEnd = PragueCalendar::addingMonths(start, 1);
    // Tomorrow's Prague midnight is the exclusive end for the running month, so today counts in
    // full. On 10 March, March's interval ends at the start of 11 March. For a future month the
    // min falls before its start, and the max collapses the interval to empty at that start.
    const Instant tomorrow = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1);
    return {start, std::max(start, std::min(monthEnd, tomorrow))};
}

} // namespace

QString MonthlyReport::CategoryTotal::id() const
{
    // Equal keys in other currencies or directions stay apart, e.g. "CZK|expense|uncategorized"
    // and "EUR|expense|uncategorized".
    return currency + QLatin1Char('|') + directionText(kind) + QLatin1Char('|') + key;
}

MonthlyReport MonthlyReport::make(const ReserveMonth &month, const QString &accountLabel,
                                  const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                                  const QList<SubscriptionEntry> &subscriptions, const QString &scope,
                                  const TransferExclusionSet &exclusions, const std::optional<VurDateRange> &coverage,
                                  const std::optional<Instant> &lastSuccess, Instant now)
{
    MonthlyReport report;
    report.month = month;
    report.interval = reportInterval(month, now);
    const Instant start = month.start();
    const Instant end = report.interval.end;

    // The date first: a long history is mostly outside the month.
    for (const VurTransaction &t : transactions) {
        // The end is exclusive, and a movement dated after now is dropped even inside today. NaN
        // amounts never reach the totals or the CSV.
        if (t.date < start || !(t.date < end) || t.date > now || t.amount.isNaN())
            continue;
        report.transactions.append(t);
    }
    // Ties on date fall back to the id as text, so the order does not depend on the input order.
    std::sort(report.transactions.begin(), report.transactions.end(),
              [](const VurTransaction &a, const VurTransaction &b) {
                  return a.date != b.date ? a.date < b.date : a.id < b.id;
              });

    QList<VurTransaction> financial;
    financial.reserve(report.transactions.size());
    // Transfers are remembered by id; the CSV reads transferIDs to place a movement in the
    // transfer column.
    for (const VurTransaction &t : std::as_const(report.transactions)) {
        if (exclusions.isTransfer(t))
            report.transferIDs.insert(t.id);
        else
            financial.append(t);
    }

    report.totals = MovementResultsSummary::make(report.transactions, exclusions, MovementFilter::Category::all(), {});
    report.categories = categoryTotals(financial, categories);

    // Only outgoing movements are grouped, under the id the detector derives from their service
    // key and scope. The pointers point into `financial`, which is not changed after this point.
    QHash<QString, QList<const VurTransaction *>> groups;
    for (const VurTransaction &t : std::as_const(financial)) {
        if (t.amount.isNegative())
            groups[SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(t), scope)].append(&t);
    }
    // An entry appears only if it is not excluded and some outgoing movement of the month maps to
    // its id. paid sums the magnitudes of those movements and count is their number.
    for (const SubscriptionEntry &entry : subscriptions) {
        if (entry.decision == SubscriptionDecision::Excluded)
            continue;
        const auto group = groups.constFind(entry.id);
        if (group == groups.cend() || group->isEmpty())
            continue;
        PaidService service{entry.id, entry.title, entry.currency, Decimal(), qint64(group->size()), entry.status()};
        for (const VurTransaction *t : *group)
            service.paid += t->amount.abs();
        report.services.append(service);
    }
    // The stable sort keeps entries sharing an id in subscription-list order.
    std::stable_sort(report.services.begin(), report.services.end(),
                     [](const PaidService &a, const PaidService &b) { return a.id < b.id; });

    report.accountLabel = replacingTokenRuns(accountLabel);
    report.coverageMessage = coverageText(report.interval, coverage, lastSuccess);
    report.hasCoverage = covers(report.interval, coverage);
    report.isPartial = start == ReserveMonth(now).start();
    // The first category with an id names it. A later one with the same id, even of the other
    // kind, is ignored.
    for (const CategoryValue &category : categories) {
        if (!report.categoryNames.contains(category.id))
            report.categoryNames.insert(category.id, categoryDisplayName(category));
    }
    report.generatedAt = now;
    return report;
}

QList<MonthlyReport::CategoryTotal> MonthlyReport::categoryTotals(const QList<VurTransaction> &movements,
                                                                  const QList<CategoryValue> &categories)
{
    // The first category of an id and kind wins, as a walk of the list would find it.
    QHash<QString, const CategoryValue *> byIdAndKind;
    for (const CategoryValue &category : categories) {
        const QString key = directionText(category.kind) + QLatin1Char('|') + category.id;
        if (!byIdAndKind.contains(key))
            byIdAndKind.insert(key, &category);
    }
    std::map<QString, CategoryTotal> totals; // code-point order of the ids
    for (const VurTransaction &t : movements) {
        // Zero amounts add nothing. The kind follows the sign, so a −300 part assigned to an
        // income category finds no expense category with that id and falls to Nezařazeno.
        if (t.amount.isNaN() || t.amount.isZero())
            continue;
        const CategoryKind kind = t.amount.isNegative() ? CategoryKind::expense : CategoryKind::income;
        for (const MovementAllocation::CategoryAmount &part : MovementAllocation::categoryAmounts(t)) {
            const CategoryValue *category = nullptr;
            if (part.categoryID)
                category = byIdAndKind.value(directionText(kind) + QLatin1Char('|') + *part.categoryID);
            CategoryTotal total;
            total.kind = kind;
            total.currency = t.currency;
            if (category) {
                total.key = QStringLiteral("category:") + category->id;
                total.name = categoryDisplayName(*category);
                total.categoryID = category->id;
            } else {
                total.key = QStringLiteral("uncategorized");
                total.name = QStringLiteral("Nezařazeno");
            }
            // The total is moved in only when its id is new; otherwise the existing entry grows by
            // the part's magnitude and one count.
            auto [entry, added] = totals.try_emplace(total.id(), std::move(total));
            entry->second.amount += part.amount.abs();
            ++entry->second.count;
        }
    }
    QList<CategoryTotal> result;
    result.reserve(qsizetype(totals.size()));
    for (auto &entry : totals)
        result.append(std::move(entry.second));
    return result;
}

bool MonthlyReport::covers(const DateInterval &interval, const std::optional<VurDateRange> &coverage)
{
    // An empty or reversed interval, or unknown coverage, gives false.
    if (!(interval.duration() > 0) || !coverage)
        return false;
    // The end is exclusive, so the last day is the one holding the second before it: an interval
    // ending at midnight of 1 February needs coverage through 31 January.
    const Instant lastDay = PragueCalendar::startOfDay(interval.end.addingSeconds(-1));
    return coverage->start() <= interval.start && coverage->end() >= lastDay;
}

QString MonthlyReport::coverageText(const DateInterval &interval, const std::optional<VurDateRange> &coverage,
                                    const std::optional<Instant> &lastSuccess)
{
    QString text = covers(interval, coverage)
                       ? QStringLiteral("Načtený rozsah zahrnuje vybrané dny. Úplnost výpisu ověř ve Vur.")
                       : QStringLiteral("Neúplná nebo nedoložená historie pro vybrané dny. Součty mohou být nižší "
                                        "než skutečnost.");
    if (lastSuccess)
        text += QStringLiteral(" Poslední načtení: ") + ReminderDates::text(*lastSuccess, QStringLiteral("d. M. yyyy H:mm"))
                + QStringLiteral(".");
    return text;
}

QString MonthlyReport::rangeTitle(const DateInterval &interval)
{
    if (!(interval.duration() > 0))
        return QStringLiteral("Období ještě nezačalo");
    const QString format = QStringLiteral("d. M. yyyy");
    // One second before the exclusive end names the last day included.
    return ReminderDates::text(interval.start, format) + QStringLiteral(" - ")
           + ReminderDates::text(interval.end.addingSeconds(-1), format);
}

} // namespace zorvik
