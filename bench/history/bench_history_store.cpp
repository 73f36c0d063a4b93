// Upsert and read of a 100 000-movement statement against bare SQLite: insert and select floors.
#include "bench_mode.h"
#include "bench_insert_floor.h"
#include "bench_statement.h"
#include "core/history/sorting_rule.h"
#include "core/history/vur_history_store.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

int movementCount()
{
    return bench::sized(100000);
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem(); // as the application does
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const VurStatement statement = fullStatement(movementCount());
    const Instant at(800000000.0);

    const QString storePath = dir.filePath(QStringLiteral("store/VurHistory.sqlite"));
    VurHistoryStore store(false, storePath, true);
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

    // Every read starts from a freshly opened store, so nothing read before is served
    // again; the floor steps through the same rows on a fresh connection. Medians of
    // alternating rounds, so that both see the same machine.
    const QString key = VurHistoryStore::accountKey(statement.account);
    std::vector<Timing> reads;
    std::vector<Timing> selects;
    qsizetype movements = 0;
    for (int round = 0, rounds = bench::rounds(5); round < rounds; ++round) {
        selects.push_back(bareSelect(storePath, key));
        VurHistoryStore fresh(false, storePath);
        StoredVurHistory history;
        reads.push_back(measure([&] { history = fresh.read(); }));
        movements = history.transactions.size();
    }
    const Timing read = medianOf(reads);
    const Timing select = medianOf(selects);

    // Opening checks the whole file (every index against its table) before the first read.
    const Timing reopen = measure([&] { VurHistoryStore reopened(false, storePath); });
    const Timing integrity = measure([&] {
        sqlite3 *db = nullptr;
        check(sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        check(sqlite3_exec(db, "PRAGMA integrity_check(1)", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    });

    std::printf("movements: %d\n", int(movements));
    printTiming("upsert into an empty store", firstUpsert);
    printTiming("bare prepared insert (floor)", floor);
    std::printf("%-36s %7.2f   wall %7.2f   cpu  (target <= 2)\n", "ratio upsert() / bare insert",
                firstUpsert.wall / floor.wall, firstUpsert.cpu / floor.cpu);
    printTiming("second upsert (all updates)", secondUpsert);
    std::printf("(every upsert includes the read() it returns)\n");
    printTiming("read() of a freshly opened store", read);
    printTiming("bare select of the same rows (floor)", select);
    std::printf("%-36s %7.2f   wall %7.2f   cpu  (target <= 2)\n", "ratio read() / bare select",
                read.wall / select.wall, read.cpu / select.cpu);
    printTiming("opening the stored history", reopen);
    printTiming("PRAGMA integrity_check alone", integrity);
    return 0;
}
