/*
 * Compares a month with the month before. It picks two aligned intervals, filters the transactions
 * into them and drops rows the exclusion set does not count as financial. It then builds
 * per-category changes, per-merchant changes in outgoing sums, and per-currency income and expense
 * totals. The intervals are the first N days of both months when the month is running or an equal
 * day count is asked for, and whole calendar months otherwise. Keys are merged over both sides, so
 * a key seen on only one side still gets a row with zero on the other.
 */
#include "core/reports/period_comparison.h"

#include "core/reports/monthly_report.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <set>

namespace zorvik {

namespace {

// One service key's outgoing sum, named and priced from its first payment.
struct MerchantGroup {
    QString title;
    QString currency;
    Decimal amount;
};

// Outgoing payments by service key; the first payment of a key names it.
QHash<QString, MerchantGroup> merchants(const QList<VurTransaction> &rows)
{
    QHash<QString, MerchantGroup> groups;
    for (const VurTransaction &t : rows) {
        // Incoming payments and zero amounts are skipped; only negative amounts count.
        if (!t.amount.isNegative())
            continue;
        const QString key = SubscriptionDetector::serviceKey(t);
        auto found = groups.find(key);
        if (found == groups.end())
            found = groups.insert(key, {t.title(), t.currency, Decimal()});
        // Absolute values are summed, so payments of −100 and −50 under one key give 150.
        found->amount += t.amount.abs();
    }
    return groups;
}

int daysInMonth(Instant monthStart)
{
    // Measured from the month's start to the next month's start; a non-leap February gives 28.
    return PragueCalendar::daysBetween(monthStart, PragueCalendar::addingMonths(monthStart, 1));
}

QList<VurTransaction> within(const QList<VurTransaction> &rows, const DateInterval &interval)
{
    QList<VurTransaction> out;
    for (const VurTransaction &t : rows) {
        // Half-open: a row dated exactly at the end belongs to the next interval.
        if (interval.start <= t.date && t.date < interval.end)
            out.append(t);
    }
    return out;
}

const MovementResultsSummary *summaryOf(const QList<MovementResultsSummary> &totals, const QString &currency)
{
    // A linear search for the first summary in that currency; nullptr when none exists.
    for (const MovementResultsSummary &s : totals) {
        if (s.currency == currency)
            return &s;
    }
    return nullptr;
}

} // namespace

bool PeriodComparison::ordered(const Change &a, const Change &b)
{
    // Orders by currency first, then by larger absolute change first, then by id, so equal sizes
    // still sort the same every time.
    if (a.currency != b.currency)
        return a.currency < b.currency;
    const Decimal sizeA = a.change().abs();
    const Decimal sizeB = b.change().abs();
    if (sizeA != sizeB)
        return sizeA > sizeB;
    return a.id < b.id;
}

PeriodComparison PeriodComparison::make(const ReserveMonth &month, const QList<VurTransaction> &transactions,
                                        const QList<CategoryValue> &categories,
                                        const TransferExclusionSet &exclusions,
                                        const std::optional<VurDateRange> &coverage, Instant now, bool equalDayCount)
{
    PeriodComparison result;
    const ReserveMonth previous = month.shifted(-1);
    const Instant start = month.start();
    const Instant previousStart = previous.start();
    // The month is running when its start equals the start of now's month.
    const bool running = start == ReserveMonth(now).start();
    const auto firstDays = [&](int n) {
        result.currentInterval = {start, PragueCalendar::addingDays(start, n)};
        result.previousInterval = {previousStart, PragueCalendar::addingDays(previousStart, n)};
    };
    if (running) {
        const int today = PragueCalendar::fields(now).day;
        const int previousDays = daysInMonth(previousStart);
        // Example: today is day 31 and the previous month has 30 days, so n = 30. The extra
        // sentence then names today − n = 1 day. Each interval ends at start plus n days, so day
        // n, today when it fits, is included.
        const int n = std::min(today, previousDays);
        firstDays(n);
        result.explanation = QStringLiteral("Rozpracovaný měsíc: porovnáváme prvních %1 dní obou měsíců, včetně dneška, "
                                            "pokud se vejde do předchozího měsíce.")
                                 .arg(n);
        if (previousDays < today)
            result.explanation += QStringLiteral(" Poslední %1 dny aktuálního měsíce v porovnání nejsou.").arg(today - n);
    } else if (equalDayCount) {
        // Example: 31 days against 28 gives n = 28 for both months.
        const int n = std::min(daysInMonth(start), daysInMonth(previousStart));
        firstDays(n);
        result.explanation =
            QStringLiteral("Porovnáváme prvních %1 dní obou měsíců. Dny navíc v delším měsíci do tohoto srovnání nepatří.")
                .arg(n);
    } else {
        result.currentInterval = {start, PragueCalendar::addingMonths(start, 1)};
        result.previousInterval = {previousStart, PragueCalendar::addingMonths(previousStart, 1)};
        result.explanation = QStringLiteral("Porovnání celých kalendářních měsíců. Počet dní se může lišit.");
    }

    // Selecting by date first: both sides lie inside two months of a long history.
    QList<VurTransaction> usable;
    for (const VurTransaction &t : transactions) {
        if (t.date < previousStart || t.date > now || t.amount.isNaN())
            continue;
        // Skips rows that fall after both interval ends, such as days past n in the previous month
        // when only the first n days are compared.
        if (!(t.date < result.currentInterval.end) && !(t.date < result.previousInterval.end))
            continue;
        usable.append(t);
    }
    const QList<VurTransaction> currentRows = within(usable, result.currentInterval);
    const QList<VurTransaction> previousRows = within(usable, result.previousInterval);
    // Only the rows that financialRows keeps feed the categories and merchants. The totals below
    // are built from the unfiltered rows, with the exclusions passed in.
    const QList<VurTransaction> currentFinancial = exclusions.financialRows(currentRows);
    const QList<VurTransaction> previousFinancial = exclusions.financialRows(previousRows);

    QMap<QString, MonthlyReport::CategoryTotal> currentCategories;
    for (const auto &total : MonthlyReport::categoryTotals(currentFinancial, categories))
        currentCategories.insert(total.id(), total);
    QMap<QString, MonthlyReport::CategoryTotal> previousCategories;
    for (const auto &total : MonthlyReport::categoryTotals(previousFinancial, categories))
        previousCategories.insert(total.id(), total);
    // A sorted union of keys from both sides, each key once.
    std::set<QString> categoryKeys;
    for (const QString &key : currentCategories.keys())
        categoryKeys.insert(key);
    for (const QString &key : previousCategories.keys())
        categoryKeys.insert(key);
    for (const QString &key : categoryKeys) {
        const auto current = currentCategories.constFind(key);
        const auto before = previousCategories.constFind(key);
        // Every key came from at least one map, so when the current side lacks it the previous
        // side has it.
        const MonthlyReport::CategoryTotal &sample = current != currentCategories.cend() ? *current : *before;
        // A side without the key counts as zero.
        result.categories.append({key, sample.name, sample.currency, sample.kind,
                                  before != previousCategories.cend() ? before->amount : Decimal(),
                                  current != currentCategories.cend() ? current->amount : Decimal(),
                                  sample.categoryID});
    }

    const QHash<QString, MerchantGroup> currentMerchants = merchants(currentFinancial);
    const QHash<QString, MerchantGroup> previousMerchants = merchants(previousFinancial);
    std::set<QString> merchantKeys;
    for (auto it = currentMerchants.cbegin(); it != currentMerchants.cend(); ++it)
        merchantKeys.insert(it.key());
    for (auto it = previousMerchants.cbegin(); it != previousMerchants.cend(); ++it)
        merchantKeys.insert(it.key());
    for (const QString &key : merchantKeys) {
        const auto current = currentMerchants.constFind(key);
        const auto before = previousMerchants.constFind(key);
        const MerchantGroup &sample = current != currentMerchants.cend() ? *current : *before;
        // Merchant rows are always expenses and carry no category id.
        Change row{key, sample.title, sample.currency, CategoryKind::expense,
                   before != previousMerchants.cend() ? before->amount : Decimal(),
                   current != currentMerchants.cend() ? current->amount : Decimal(), std::nullopt};
        // Merchants with equal sums on both sides are left out; categories are kept even when
        // unchanged.
        if (row.current != row.previous)
            result.drivers.append(row);
    }

    // Coverage holds only when both intervals are covered.
    result.hasCoverage = MonthlyReport::covers(result.currentInterval, coverage)
                         && MonthlyReport::covers(result.previousInterval, coverage);
    std::sort(result.categories.begin(), result.categories.end(), ordered);
    std::sort(result.drivers.begin(), result.drivers.end(), ordered);
    // Totals take every category and an empty second argument.
    result.currentTotals = MovementResultsSummary::make(currentRows, exclusions, MovementFilter::Category::all(), {});
    result.previousTotals = MovementResultsSummary::make(previousRows, exclusions, MovementFilter::Category::all(), {});
    return result;
}

QList<PeriodComparison::Change> PeriodComparison::totalChanges() const
{
    // Currencies from both sides, each once and in sorted order.
    std::set<QString> currencies;
    for (const MovementResultsSummary &s : currentTotals)
        currencies.insert(s.currency);
    for (const MovementResultsSummary &s : previousTotals)
        currencies.insert(s.currency);
    QList<Change> changes;
    for (const QString &currency : currencies) {
        const MovementResultsSummary *now = summaryOf(currentTotals, currency);
        const MovementResultsSummary *before = summaryOf(previousTotals, currency);
        // Each currency gives two rows, income and then expenses, with ids such as
        // "<currency>|income". A side missing the currency counts as zero. The rows are not
        // re-sorted with ordered.
        changes.append({currency + QStringLiteral("|income"), QStringLiteral("Příjmy celkem"), currency,
                        CategoryKind::income, before ? before->income : Decimal(), now ? now->income : Decimal(),
                        std::nullopt});
        changes.append({currency + QStringLiteral("|expense"), QStringLiteral("Výdaje celkem"), currency,
                        CategoryKind::expense, before ? before->expenses : Decimal(), now ? now->expenses : Decimal(),
                        std::nullopt});
    }
    return changes;
}

} // namespace zorvik
