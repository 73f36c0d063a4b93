/*
 * Measures benchmark bodies in wall-clock and process CPU seconds, and gives two raw SQLite
 * baselines for the store. bareInsert writes the statement's movements through one prepared
 * statement in a single transaction. bareSelect steps the account's rows back on a new read-only
 * connection. Both open their own connection and time only the SQLite work, not the opening or the
 * closing. check ends the process on any SQLite error, so no baseline is printed for a run that
 * failed. medianOf reduces several alternating rounds to one Timing.
 */
#pragma once

// Timing helpers and the bare-insert floor that the store's write benchmarks compare with.
#include "core/bank/vur_statement.h"
#include "core/history/vur_history_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>
#include <vector>

namespace zorvik::bench {

// nsecsElapsed keeps sub-millisecond detail; for example, 1 500 000 000 ns gives 1.5 s.
inline double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Processor time of this process: on a busy machine it says more than the wall clock.
inline double cpuSeconds()
{
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, so time spent on worker threads
    // is included as well.
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Both fields are in seconds; wall and cpu come from the same run of one body.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

inline void printTiming(const char *label, Timing t)
{
    std::printf("%-36s %7.3f s wall %7.3f s cpu\n", label, t.wall, t.cpu);
}

template <typename Body>
Timing measure(Body body)
{
    QElapsedTimer timer;
    // The CPU clock is read before the timer starts and again after it stops, so both figures
    // cover the same body() call.
    const double cpu = cpuSeconds();
    timer.start();
    body();
    return {seconds(timer), cpuSeconds() - cpu};
}

// SQLITE_DONE and SQLITE_ROW count as success so that this can also wrap sqlite3_step. Any other
// code prints the connection's last error message and exits with status 1.
inline void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The floor: the same rows through one prepared statement in one transaction, same
// schema, same journal and sync settings.
inline Timing bareInsert(const QString &path, const QString &key, const VurStatement &statement, Instant at)
{
    { VurHistoryStore schema(false, path); }
    // The scoped store just above has created the file and its schema by now. The rows are turned
    // into UTF-8 here, before the timer, so the conversion is not part of the baseline.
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
    // Thirteen placeholders. The columns the store derives from its own rules go in as NULL or 0.
    // Placeholders 12 and 13 take r[9] and r[10], the contra account and bank code.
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
    // IMMEDIATE takes the write lock at once. One transaction for all rows means the FULL sync
    // happens only at COMMIT, not once per row.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (qsizetype i = 0; i < statement.transactions.size(); ++i) {
        const auto &r = rows[size_t(i)];
        const auto text = [&](int column, const QByteArray &value) {
            // SQLITE_STATIC makes SQLite use the buffer without copying it. This holds only
            // because `rows` outlives every step of this loop.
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
        // reset makes the statement usable again. The old bindings stay, but the next row
        // overwrites all thirteen of them.
        sqlite3_reset(insert);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // The time is taken before finalize and close, so tearing down the connection is not counted.
    const Timing elapsed{seconds(timer), cpuSeconds() - cpu};
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

// Medians of wall-clock and CPU time, each on its own.
inline Timing medianOf(std::vector<Timing> timings)
{
    // Wall and CPU are sorted apart, so the two medians may come from different rounds. For an
    // even count the upper middle is used: with 4 rounds, index 2. An empty vector has no median.
    std::vector<double> walls;
    std::vector<double> cpus;
    for (const Timing &t : timings) {
        walls.push_back(t.wall);
        cpus.push_back(t.cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

// The floor of a read: the columns a movement's value is made of, for every movement of
// the account in stored order, stepped on a fresh connection; each text is looked at
// in place (no copy), as bare SQLite hands it out.
inline Timing bareSelect(const QString &path, const QString &key)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    const QByteArray keyUtf8 = key.toUtf8();
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    // The timer starts before prepare, so compiling the query is counted and opening the
    // connection is not.
    timer.start();
    sqlite3_stmt *select = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT vurID, date, amountText, currency, contraName, userMessage, variableSymbol, type,"
                             " categoryID, isManualCategory, matchedRuleID, contraAccount, contraBankCode, splitData"
                             " FROM BankTransaction WHERE accountKey = ? ORDER BY rowid",
                             -1, &select, nullptr),
          db);
    sqlite3_bind_text(select, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
    std::size_t bytes = 0;
    double dates = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // Every column is read so that SQLite decodes it. For a text column, its length plus its
        // first byte is added; an empty text adds 0 through its terminating NUL. Column 1 is the
        // date, 9 is the manual flag and 13 is the split blob.
        for (int column = 0; column < 14; ++column) {
            if (column == 1) {
                dates += sqlite3_column_double(select, column);
            } else if (column == 9) {
                bytes += std::size_t(sqlite3_column_int64(select, column));
            } else if (column == 13) {
                bytes += sqlite3_column_blob(select, column) ? std::size_t(sqlite3_column_bytes(select, column)) : 0;
            } else if (const unsigned char *text = sqlite3_column_text(select, column)) {
                bytes += std::size_t(sqlite3_column_bytes(select, column)) + text[0];
            }
        }
    }
    // The loop ends on the first code other than ROW. Anything but DONE there ends the process.
    check(rc, db);
    sqlite3_finalize(select);
    const Timing elapsed{seconds(timer), cpuSeconds() - cpu};
    sqlite3_close(db);
    // The sums are used here, and an account with no rows is reported instead of being timed
    // silently.
    if (bytes == 0 && dates == 0)
        std::printf("(no rows selected)\n");
    return elapsed;
}

} // namespace zorvik::bench
