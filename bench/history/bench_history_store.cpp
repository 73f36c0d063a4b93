// Upsert and read of a 100 000-movement statement against the bare SQLite insert floor.
#include "bench_statement.h"
#include "core/history/sorting_rule.h"
#include "core/history/vur_history_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

using namespace zorvik;

namespace {

constexpr int movementCount = 100000;

// Five counterparts, every seventh movement an income, every field the table stores filled in.
VurStatement makeStatement()
{
    const QStringList names = {QStringLiteral("Hetzner Online GmbH"), QStringLiteral("Kavárna U Mostu"),
                               QStringLiteral("Google Ireland"), QStringLiteral("Klient s.r.o."),
                               QStringLiteral("Finanční úřad")};
    return bench::statement(movementCount, [&names](VurTransaction &t, int i) {
        t.amount = bench::movementAmount(i, i % 7 == 0);
        t.counterpart = names.at(i % names.size());
        t.kind = QStringLiteral("Platba kartou");
        t.contraAccount = QStringLiteral("19-2000145399");
        t.contraBankCode = QStringLiteral("0800");
    });
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Processor time of this process: on a busy machine it says more than the wall clock.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

template <typename Body>
Timing measure(Body body)
{
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    timer.start();
    body();
    return {seconds(timer), cpuSeconds() - cpu};
}

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The floor: the same rows through one prepared statement in one transaction, same
// schema, same journal and sync settings.
Timing bareInsert(const QString &path, const QString &key, const VurStatement &statement, Instant at)
{
    { VurHistoryStore schema(false, path); }
    std::vector<std::vector<QByteArray>> rows;
    rows.reserve(statement.transactions.size());
    for (const VurTransaction &t : statement.transactions) {
        rows.push_back({(key + QLatin1Char(':') + t.id).toUtf8(), key.toUtf8(), t.id.toUtf8(), t.amount.toString().toUtf8(),
                        t.currency.toUtf8(), t.counterpart->toUtf8(), t.message->toUtf8(), t.variableSymbol->toUtf8(),
                        t.kind->toUtf8(), t.contraAccount->toUtf8(), t.contraBankCode->toUtf8()});
    }
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO BankTransaction (storageKey, accountKey, vurID, date, amountText, currency,"
                             " contraName, userMessage, variableSymbol, type, updatedAt, categoryHint, categoryID,"
                             " isManualCategory, matchedRuleID, contraAccount, contraBankCode, splitData)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, 0, NULL, ?, ?, NULL)",
                             -1, &insert, nullptr),
          db);
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    timer.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (qsizetype i = 0; i < statement.transactions.size(); ++i) {
        const auto &r = rows[size_t(i)];
        const auto text = [&](int column, const QByteArray &value) {
            sqlite3_bind_text(insert, column, value.constData(), int(value.size()), SQLITE_STATIC);
        };
        text(1, r[0]);
        text(2, r[1]);
        text(3, r[2]);
        sqlite3_bind_double(insert, 4, statement.transactions[i].date.secondsSinceReference());
        text(5, r[3]);
        text(6, r[4]);
        text(7, r[5]);
        text(8, r[6]);
        text(9, r[7]);
        text(10, r[8]);
        sqlite3_bind_double(insert, 11, at.secondsSinceReference());
        text(12, r[9]);
        text(13, r[10]);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const Timing elapsed{seconds(timer), cpuSeconds() - cpu};
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const VurStatement statement = makeStatement();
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

    const auto line = [](const char *label, Timing t) {
        std::printf("%-36s %7.3f s wall %7.3f s cpu\n", label, t.wall, t.cpu);
    };
    std::printf("movements: %d\n", int(history.transactions.size()));
    line("upsert into an empty store", firstUpsert);
    line("bare prepared insert (floor)", floor);
    std::printf("%-36s %7.2f   wall %7.2f   cpu  (target <= 3)\n", "ratio upsert / floor",
                firstUpsert.wall / floor.wall, firstUpsert.cpu / floor.cpu);
    line("second upsert (all updates)", secondUpsert);
    line("read() of the whole history", read);
    std::printf("(every upsert includes the read() it returns; target for read() < 1 s)\n");
    return 0;
}
