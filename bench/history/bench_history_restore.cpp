// Restore of a 100 000-movement backup account: into an empty store against the bare
// SQLite insert floor, and again under keepLocal over a store that already holds it.
#include "bench_mode.h"
#include "bench_insert_floor.h"
#include "bench_statement.h"
#include "core/history/vur_history_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

int movementCount()
{
    return bench::sized(100000);
}

// The statement's movements as a backup holds them: every tenth categorised, every
// hundredth split, and a few categories and rules besides.
BackupAccountHistory backupOf(const VurStatement &statement, Instant at)
{
    BackupAccountHistory a;
    a.id = QUuid(QStringLiteral("0B0B0B0B-0000-4000-8000-000000000001"));
    a.bankAccount = statement.account;
    a.lastSuccessAt = at;
    // Coverage runs from the first movement's date to the last one's, so the statement must not be
    // empty.
    a.coverage = VurDateRange(statement.transactions.first().date, statement.transactions.last().date);
    a.categories = CategorySeeds::values();
    // Five rules, rule-0 to rule-4, with priorities 0 to 4, all pointing to the same expense
    // category.
    for (int i = 0; i < 5; ++i) {
        RuleValue r;
        r.id = QStringLiteral("rule-%1").arg(i);
        r.pattern = QStringLiteral("vzor %1").arg(i);
        r.categoryID = QStringLiteral("expense-hosting");
        r.priority = i;
        a.rules.append(r);
    }
    a.transactions = statement.transactions;
    for (qsizetype i = 0; i < a.transactions.size(); ++i) {
        VurTransaction &t = a.transactions[i];
        // Indices 0, 10, 20 and so on get a category by sign: payments go to hosting, incoming
        // movements to client income.
        if (i % 10 == 0)
            t.categoryID = t.amount.isNegative() ? QStringLiteral("expense-hosting") : QStringLiteral("income-client");
        // Indices 1, 101, 201 and so on are split, but only when they are payments. 50 goes to ads
        // and the rest of the absolute amount to software, so the parts sum to the whole. For
        // example, an amount of -120 gives 50 and 70. Since i % 10 == 0 and i % 100 == 1 never
        // meet, no split movement is also given a category above.
        if (i % 100 == 1 && t.amount.isNegative()) {
            MovementSplit split;
            split.originalAmount = t.amount;
            split.currency = t.currency;
            const Decimal whole = t.amount.abs();
            const Decimal part = *Decimal::parse(u"50");
            split.parts = {{QStringLiteral("expense-ads"), part}, {QStringLiteral("expense-software"), whole - part}};
            t.split = split;
        }
    }
    a.reserves = {{QStringLiteral("2023-01"), *Decimal::parse(u"1500")}};
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const VurStatement statement = fullStatement(movementCount());
    // The same instant is the backup's last success and the updatedAt of the baseline rows.
    const Instant at(800000000.0);
    const BackupAccountHistory backup = backupOf(statement, at);
    // Maps the backup's account id onto the store's target account id for the restore.
    AccountMatch match;
    match.sourceID = backup.id;
    match.targetID = QUuid(QStringLiteral("6F1C2A34-0000-4000-8000-00000000000A"));

    VurHistoryStore store(false, dir.filePath(QStringLiteral("store/VurHistory.sqlite")));
    const auto restore = [&](ConflictPolicy policy) {
        store.restoreBackup({backup}, {match}, policy, {}, {});
    };
    // The order carries meaning. This first restore fills the empty store, so the keepLocal and
    // useBackup restores after the baseline each run over a store that already holds every
    // movement.
    const Timing intoEmpty = measure([&] { restore(ConflictPolicy::keepLocal); });
    // The baseline gets its own file, so it neither sees nor changes the restored store.
    const Timing floor = bareInsert(dir.filePath(QStringLiteral("floor/VurHistory.sqlite")),
                                    VurHistoryStore::accountKey(statement.account), statement, at);
    const Timing keepLocal = measure([&] { restore(ConflictPolicy::keepLocal); });
    const Timing useBackup = measure([&] { restore(ConflictPolicy::useBackup); });

    // Counted after all three restores, so the printed count shows whether the repeated restores
    // added rows.
    std::printf("movements: %d\n", int(store.database().transactionCount(VurHistoryStore::accountKey(statement.account))));
    printTiming("restore into an empty store", intoEmpty);
    printTiming("bare prepared insert (floor)", floor);
    // Restore over baseline, once for wall time and once for CPU time. For example, 1.2 s against
    // 0.5 s prints 2.40, within the target of 3.
    std::printf("%-36s %7.2f   wall %7.2f   cpu  (target <= 3)\n", "ratio restore / floor", intoEmpty.wall / floor.wall,
                intoEmpty.cpu / floor.cpu);
    printTiming("keepLocal over the same movements", keepLocal);
    std::printf("(target for keepLocal over a full store < 1 s)\n");
    printTiming("useBackup over the same movements", useBackup);
    return 0;
}
