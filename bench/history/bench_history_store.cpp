// Upsert and read of a 100 000-movement statement against the bare SQLite insert floor.
#include "bench_insert_floor.h"
#include "bench_statement.h"
#include "core/categories/sorting_rule.h"
#include "core/history/vur_history_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

constexpr int movementCount = 100000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const VurStatement statement = fullStatement(movementCount);
    const Instant at(800000000.0);

    VurHistoryStore store(false, dir.filePath(QStringLiteral("store/VurHistory.sqlite")), true);
    // A few rules, so that classification does its real work.
    store.write([&] {
        const QList<std::pair<QString, QString>> rules = {{QStringLiteral("hetzner"), QStringLiteral("expense-hosting")},
                                                          {QStringLiteral("google"), QStringLiteral("expense-ads")},
                                                          {QStringLiteral("klient"), QStringLiteral("income-client")}};
        int priority = 0;
        for (const auto &[pattern, category] : rules) {
            RuleValue r;
            r.id = QStringLiteral("rule-%1").arg(priority);
            r.pattern = pattern;
            r.categoryID = category;
            r.priority = priority++;
            SortingRule record(r, std::nullopt);
            store.database().insert(record);
        }
    });

    const Timing firstUpsert = measure([&] { store.upsert(statement, at, std::nullopt); });
    const Timing floor = bareInsert(dir.filePath(QStringLiteral("floor/VurHistory.sqlite")),
                                    VurHistoryStore::accountKey(statement.account), statement, at);
    const Timing secondUpsert =
        measure([&] { store.upsert(statement, Instant(at.secondsSinceReference() + 60), std::nullopt); });
    StoredVurHistory history;
    const Timing read = measure([&] { history = store.read(); });

    std::printf("movements: %d\n", int(history.transactions.size()));
    printTiming("upsert into an empty store", firstUpsert);
    printTiming("bare prepared insert (floor)", floor);
    std::printf("%-36s %7.2f   wall %7.2f   cpu  (target <= 3)\n", "ratio upsert / floor",
                firstUpsert.wall / floor.wall, firstUpsert.cpu / floor.cpu);
    printTiming("second upsert (all updates)", secondUpsert);
    printTiming("read() of the whole history", read);
    std::printf("(every upsert includes the read() it returns; target for read() < 1 s)\n");
    return 0;
}
