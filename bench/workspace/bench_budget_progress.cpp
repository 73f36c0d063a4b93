// Budget progress as the budgets screen and the overview card compute it on every
// redraw: 200 budgets (CZK and EUR) over 100 000 movements, a tenth of them split, some
// own transfers. Target for make: < 20 ms beyond one financialRows pass.
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/bank/vur_account.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/budget_progress.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <QUuid>

using namespace zorvik;
using bench::line;
using bench::median;

namespace {

int movementCount()
{
    return bench::sized(100000);
}
constexpr int categoryCount = 100;
constexpr int rounds = 9;

QString categoryID(int n) { return QStringLiteral("cat-%1").arg(n); }

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);

    // The mutator runs once per generated row, with i as the row's index.
    const VurStatement statement = bench::statement(movementCount(), [](VurTransaction &t, int i) {
        // Categories repeat every 100 rows: i = 3 goes to cat-3, i = 103 to cat-3 again.
        t.categoryID = categoryID(i % categoryCount);
        // Every fifth row is in EUR. None of them is split, because i % 10 == 3 implies i % 5 ==
        // 3.
        if (i % 5 == 0)
            t.currency = QStringLiteral("EUR");
        if (i % 10 == 3) {
            MovementSplit split;
            split.originalAmount = t.amount;
            split.currency = t.currency;
            // Rounding half-even and taking the second part as the remainder keeps the parts
            // summing exactly to the absolute amount; for example, 100.01 gives 50.00 and 50.01.
            const Decimal half = (t.amount.abs() / Decimal::fromInt(2)).rounded(2, RoundingMode::HalfEven);
            // The parts go to the next two categories, so i = 3 splits into cat-4 and cat-5.
            split.parts = {{categoryID((i + 1) % categoryCount), half},
                           {categoryID((i + 2) % categoryCount), t.amount.abs() - half}};
            t.split = split;
        }
        // Account 123457/0710 is the one named by the IBAN in the exclusion set, so these rows
        // count as own transfers.
        if (i % 50 == 7) {
            t.contraAccount = QStringLiteral("123457");
            t.contraBankCode = QStringLiteral("0710");
        }
    });
    const QList<VurTransaction> &movements = statement.transactions;

    QList<CategoryValue> categories;
    for (int n = 0; n < categoryCount; ++n)
        categories.append({categoryID(n), QStringLiteral("Kategorie %1").arg(n), CategoryKind::expense, false, n});
    QList<CategoryBudget> budgets;
    // There are two budgets of 5 000 per category: n below 100 gives CZK, n from 100 up gives EUR
    // for the same category.
    for (int n = 0; n < 200; ++n)
        budgets.append({QUuid::createUuid(), categoryID(n % categoryCount), n < categoryCount ? "CZK" : "EUR",
                        Decimal::fromInt(5000)});

    const TransferExclusionSet exclusions({QStringLiteral("CZ69 0710 0000 0000 0012 3457")}, statement.account);
    // The last month of the history, with "now" at its end.
    const Instant now = movements.last().date.addingSeconds(12 * 3600);
    const ReserveMonth month(now);
    const VurDateRange coverage(movements.first().date, movements.last().date);

    qsizetype kept = 0;
    // One financialRows pass is timed alone, as the baseline that make's target is set against.
    const auto rowsTime = median(rounds, [&] { kept = exclusions.financialRows(movements).size(); });
    QList<BudgetProgress> progress;
    const auto makeTime = median(rounds, [&] {
        progress = BudgetProgress::make(budgets, month, movements, categories, exclusions, coverage, now);
    });
    // The same call is timed for the month 24 months earlier, with the same coverage and "now".
    const ReserveMonth older = month.shifted(-24);
    const auto olderTime = median(rounds, [&] {
        progress = BudgetProgress::make(budgets, older, movements, categories, exclusions, coverage, now);
    });

    std::printf("%d movements, %lld budgets, median of %d rounds\n", movementCount(),
                static_cast<long long>(budgets.size()), rounds);
    line("financialRows (for comparison)", rowsTime, QStringLiteral("%1 kept").arg(kept));
    line("BudgetProgress::make, current month", makeTime, QStringLiteral("target < 20 ms"));
    line("BudgetProgress::make, two years back", olderTime, {});
    return 0;
}
