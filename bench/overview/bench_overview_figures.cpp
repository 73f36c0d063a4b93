// The overview's figures over 100 000 movements in ten years: the cash-flow series of the
// month and of the year, and both category rings of the year. Prints the median and the
// worst of 20 runs; each median should stay under 20 ms.
#include "bench_report.h"
#include "bench_statement.h"
#include "core/categories/category_breakdown.h"
#include "core/categories/category_value.h"
#include "core/overview/cashflow_series.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    const int count = bench::sized(100000);
    const int days = 3650;
    const Instant first = *PragueCalendar::dayStart(2017, 1, 1);
    const QList<CategoryValue> categories = CategorySeeds::values();
    VurStatement statement = bench::statement(count, [&](VurTransaction &t, int i) {
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count));
        t.amount = bench::movementAmount(i, i % 5 == 0);
        t.categoryID = categories.at(i % categories.size()).id;
        if (i % 4 == 0) { // a quarter with counter-accounts, some of them own
            t.contraAccount = i % 12 == 0 ? QStringLiteral("19-2000145399") : QStringLiteral("123-4567890123");
            t.contraBankCode = QStringLiteral("0800");
        }
        if (i % 50 == 0)
            t.currency = QStringLiteral("EUR");
    });
    const QList<VurTransaction> &rows = statement.transactions;
    const Instant now = rows.last().date.addingSeconds(12 * 3600);
    const TransferExclusionSet exclusions({QStringLiteral("CZ6508000000192000145399")}, statement.account);
    const DateInterval year = dashboardPeriodInterval(DashboardPeriod::Year, now);

    int buckets = 0;
    bench::report("CashflowSeries::make month", [&] {
        buckets += int(CashflowSeries::make(statement.account, rows, DashboardPeriod::Month, now, exclusions)
                           .buckets.size());
    }, "<= 20 ms");
    bench::report("CashflowSeries::make year", [&] {
        buckets += int(CashflowSeries::make(statement.account, rows, DashboardPeriod::Year, now, exclusions)
                           .buckets.size());
    }, "<= 20 ms");
    // Both rings see the year's movements without the own-account transfers.
    std::size_t slices = 0;
    bench::report("expense and income breakdowns, year", [&] {
        const QList<VurTransaction> financial = overviewFinancialRows(rows, year, exclusions);
        for (CategoryKind kind : {CategoryKind::expense, CategoryKind::income}) {
            const auto b = CategoryBreakdown::make(financial, categories, kind, "CZK", year.start, year.end);
            slices += b ? b->slices.size() : 0;
        }
    }, "<= 20 ms");
    std::printf("(%d buckets, %zu slices)\n", buckets, slices);
    return 0;
}
