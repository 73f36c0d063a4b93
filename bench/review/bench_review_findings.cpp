// The review findings of 100 000 movements as the synchronisation service makes them on a
// worker: 40 % without a category, 2 % split (a quarter of those stale), 5 % in pairs that
// look like one payment made twice, every thirteenth an own transfer, and 20 price
// increases. Target: 200 ms.
#include "bench_memory.h"
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/bank/vur_account.h"
#include "core/review/review_finding.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/text_rules.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

namespace {

QList<VurTransaction> movements(int count)
{
    QList<VurTransaction> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Every fortieth row, with remainder 1, replaces its own content with a copy of the
        // previous row and keeps its new id. Rows 0 and 1, then 40 and 41, form pairs, so 5 % of
        // rows are in such pairs.
        VurTransaction t = bench::screenMovement(i);
        if (i % 40 == 1) {
            // The same payment again under another id.
            const QString id = t.id;
            t = rows.last();
            t.id = id;
        }
        // Rows with i % 5 at 2, 3 or 4 get a category by sign, which leaves 40 % uncategorised. A
        // copied row also gets its category from this rule.
        if (i % 5 >= 2)
            t.categoryID = t.amount < Decimal() ? QStringLiteral("food") : QStringLiteral("salary");
        // One row in fifty is split. In a quarter of those, where (i / 50) % 4 == 0, the original
        // amount is one more than the movement's amount, so the split no longer matches it.
        if (i % 50 == 7) {
            MovementSplit split;
            split.originalAmount = (i / 50) % 4 == 0 ? t.amount + Decimal::fromInt(1) : t.amount;
            split.currency = t.currency;
            const Decimal half = *Decimal::parse(u"0.5");
            split.parts = {{QStringLiteral("food"), (split.originalAmount * half).abs()},
                           {QStringLiteral("home"), (split.originalAmount * half).abs()}};
            t.split = split;
        }
        rows.append(t);
    }
    return rows;
}

QList<SubscriptionPriceChange> priceChanges(const QList<VurTransaction> &rows)
{
    QList<SubscriptionPriceChange> changes;
    for (int i = 0; i < 20; ++i) {
        SubscriptionPriceChange change;
        change.title = QStringLiteral("Služba %1").arg(i);
        change.id = sha256Hex(change.title);
        change.currency = QStringLiteral("CZK");
        change.previous = Decimal::fromInt(199);
        change.current = Decimal::fromInt(249);
        // With 100 000 rows, the step is 1000, and change i uses rows 1000i + 200, 1000i + 100 and
        // 1000i.
        const qsizetype step = std::min<qsizetype>(1000, rows.size() / 20); // fewer rows in the small run
        change.rows = {rows.at(step * i + step / 5), rows.at(step * i + step / 10), rows.at(step * i)};
        changes.append(change);
    }
    return changes;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    const QList<VurTransaction> rows = movements(bench::sized(100000));
    const QList<CategoryValue> categories{{"food", "Jídlo", CategoryKind::expense, false, 0},
                                          {"home", "Domácnost", CategoryKind::expense, true, 1},
                                          {"salary", "Mzda", CategoryKind::income, false, 2}};
    const TransferExclusionSet exclusions({QStringLiteral("CZ65 0800 0000 1920 0014 5399")}, std::nullopt);
    const QList<SubscriptionPriceChange> changes = priceChanges(rows);
    // `now` is one day after the last row's date.
    const Instant now = rows.last().date.addingSeconds(86400);

    qsizetype findings = 0;
    const bench::Timing t = bench::median(9, [&] {
        findings = ReviewFinding::make(rows, categories, exclusions, QStringLiteral("demo"), now, changes).size();
    });
    bench::line("ReviewFinding::make", t, QStringLiteral("%1 findings, target 200 ms").arg(findings));

    // One movement filed elsewhere: the findings of the others are kept from the run before.
    const bench::ProcessMemory withoutFindings = bench::processMemory();
    const QList<ReviewFinding> before = ReviewFinding::make(rows, categories, exclusions, QStringLiteral("demo"), now, changes);
    std::printf("heap held by the findings: %.0f bytes a movement (%lld movements)\n",
                (bench::processMemory().heapInUse - withoutFindings.heapInUse) / double(rows.size()),
                qlonglong(rows.size()));
    QList<VurTransaction> changed = rows;
    // Clearing the category of the middle movement changes one row. The next runs pass the earlier
    // findings so the others can be reused.
    changed[changed.size() / 2].categoryID.reset();
    const bench::Timing kept = bench::median(9, [&] {
        findings = ReviewFinding::make(changed, categories, exclusions, QStringLiteral("demo"), now, changes, before).size();
    });
    bench::line("ReviewFinding::make after one category change", kept,
                QStringLiteral("%1 findings, target 50 ms").arg(findings));
    return 0;
}
