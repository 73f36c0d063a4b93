// The overview's category breakdown over 100 000 movements, and the split editor's
// template look-up for one new payment. Prints the median and the worst of 20 runs.
#include "bench_report.h"
#include "bench_statement.h"
#include "core/categories/category_breakdown.h"
#include "core/movements/movement_split_template.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    const int count = bench::sized(100000);
    const QList<CategoryValue> categories = CategorySeeds::values();
    const QStringList counterparts = {"Albert", "Lidl", "Hetzner Online GmbH", "Alza.cz", "Rohlik.cz", "Shell"};
    // Each generated movement is shaped by its index: the counterpart cycles through six names,
    // every seventh (i % 7 == 0) stays uncategorised, every fiftieth is in EUR, and i % 300 == 6
    // becomes a split.
    VurStatement statement = bench::statement(count, [&](VurTransaction &t, int i) {
        t.counterpart = counterparts.at(i % counterparts.size());
        // at(i % 9) needs at least nine seeded categories.
        if (i % 7 != 0)
            t.categoryID = categories.at(i % 9).id;
        if (i % 50 == 0)
            t.currency = QStringLiteral("EUR");
        if (i % 300 == 6) { // a few hundred split payments, to "Albert" in CZK
            const Decimal whole = t.amount.abs();
            // The first share is a third of the whole, rounded to two places; the second is the
            // remainder, so the two always add up exactly, e.g. 100.00 splits into 33.33 and
            // 66.67.
            const Decimal first = (whole / Decimal::fromInt(3)).rounded(2, RoundingMode::HalfAwayFromZero);
            t.split = MovementSplit{t.amount, t.currency,
                                    {{categories.at(0).id, first}, {categories.at(1).id, whole - first}}};
        }
    });
    const QList<VurTransaction> &rows = statement.transactions;
    const Instant start = rows.first().date;
    // The window runs from the first row's date to one day (86 400 s) past the last row's date, so
    // the final day's movements fall inside it.
    const Instant end = rows.last().date.addingSeconds(86400);

    std::size_t slices = 0;
    bench::report("CategoryBreakdown::make", [&] {
        const auto b = CategoryBreakdown::make(rows, categories, CategoryKind::expense, "CZK", start, end);
        // Adding the slice count keeps the result in use; a run where make returns nothing adds 0.
        slices += b ? b->slices.size() : 0;
    });

    // The target copies the last row but gets a new id, the window's end as its date, no split and
    // counterpart 0, so it is a new payment whose template must be found among the earlier ones.
    VurTransaction target = rows.last();
    target.id = QStringLiteral("99999999999");
    target.date = end;
    target.split.reset();
    target.counterpart = counterparts.at(0);
    const TransferExclusionSet exclusions({}, std::nullopt);
    int found = 0;
    bench::report("MovementSplitTemplate::previous", [&] {
        found += MovementSplitTemplate::previous(target, rows, categories, exclusions, end.addingSeconds(60)) ? 1 : 0;
    });
    // found counts the runs that returned a template, so it never exceeds the number of runs.
    std::printf("(%zu slices, %d templates found)\n", slices, found);
    return 0;
}
