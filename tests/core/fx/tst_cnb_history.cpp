/*
 * Tests the history model, which fetches yearly rate records through a CNBHistoryFetching client,
 * holds a bounded set of years in memory and in a JSON file, and answers conversions together with
 * a CNBRateCache. It also tests CurrencyHistorySeries, which turns held records into chart points.
 * A harness gives each model a ManualClock, a scripted client and a path in a temp folder. Tests
 * drive a run with refresh, block on it with QCoro::waitFor, and then wait until the model stops
 * saving so that the file matches memory. Time moves only when a test sets or advances the manual
 * clock, so recheck intervals can be checked to the minute.
 */
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_history_fetching.h"
#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_history_series.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "support/decimal_text.h"
#include "support/prague_times.h"
#include "support/temp_folder.h"
#include "support/worker_hold.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

using zorvik::testdata::dec;

// Alias for pragueDay, taking a day key such as 2026-03-06. Lookups and series starts are compared
// through it.
Instant day(const QString &key)
{
    return pragueDay(key);
}

// Alias for pragueAt, taking Prague wall-clock text such as 2026-03-11 10:00. The recheck rows
// rely on these being local times.
Instant at(const QString &text)
{
    return pragueAt(text);
}

// Both the requested date and the rate date are the key. EUR per one unit is always the first row
// and extra rows follow it, because the tests read rates.first() as the EUR rate.
CNBDailyRates dayTicket(const QString &key, Instant fetchedAt, const char *eur = "25", QList<CNBRate> extra = {})
{
    QList<CNBRate> rows{CNBRate{QStringLiteral("EUR"), 1, dec(eur)}};
    rows.append(extra);
    return CNBDailyRates{key, key, rows, fetchedAt};
}

// A valid year record with a ticket for each of the given days (default: 2 January).
CNBYearRates record(qint64 year, Instant fetchedAt, QStringList days = {})
{
    // With no days given, the record gets a single ticket for 2 January, e.g. 2026 gives
    // 2026-01-02.
    if (days.isEmpty())
        days.append(QStringLiteral("%1-01-02").arg(year));
    // The packets start empty, and the same fetchedAt stamps the record and every ticket added
    // below.
    CNBYearRates r{year, {}, fetchedAt};
    for (const QString &key : days)
        r.packets.append(dayTicket(key, fetchedAt));
    return r;
}

// A record read long after its year ended: final, never fetched again.
CNBYearRates finalRecord(qint64 year)
{
    // The read is dated noon on 1 February of the following year, e.g. 2024 gives 2025-02-01
    // 12:00, which pastYears shows is treated as final.
    return record(year, at(QStringLiteral("%1-02-01 12:00").arg(year + 1)));
}

// Scripted history client for the harness. It logs each year asked and can answer from a table,
// throw for chosen years, or wait on the manual clock.
class ScriptedHistory final : public CNBHistoryFetching {
public:
    explicit ScriptedHistory(ManualClock &clock) : m_clock(clock) {}
    // Every year passed to fetch, in call order and with repeats. Tests compare this list to prove
    // which years a run requested.
    QList<qint64> asked;
    QHash<qint64, CNBYearRates> answers; // else a record of 2 January read now
    // Years for which fetch throws CNBError::unavailable after any delay.
    QSet<qint64> failing;
    // Seconds of manual-clock time that fetch waits before answering. Zero answers at once.
    double delay = 0;
    // When set, the wait ignores the caller's cancel, so an answer still arrives after a
    // cancellation.
    bool ignoreCancel = false;

    QCoro::Task<CNBYearRates> fetch(qint64 year, CancellationToken cancel) override
    {
        // The year is logged before the wait, so it counts as asked even if the call is then
        // cancelled or fails.
        asked.append(year);
        // With ignoreCancel, the caller's token is replaced by a default one. This is how the
        // answer-after-cancel row is produced.
        const CancellationToken token = ignoreCancel ? CancellationToken() : cancel;
        if (delay > 0) {
            // sleep reports false when the token cancels the wait. That result is turned into
            // OperationCancelled, the error the model must treat as a cancel.
            const bool slept = co_await m_clock.sleep(delay, token);
            if (!slept)
                throw OperationCancelled();
        }
        // Failure is checked after the wait, so a failing year still spends its delay.
        if (failing.contains(year))
            throw CNBError::unavailable();
        // Without a table entry, the answer is a valid record of the asked year dated to the
        // clock's current time.
        co_return answers.value(year, record(year, m_clock.now()));
    }

private:
    ManualClock &m_clock;
};

// Scripted daily client for the cache in lookups. Every ticket has EUR at 26, so daily answers can
// be told apart from the history's 25.
class ScriptedDaily final : public CNBFetching {
public:
    explicit ScriptedDaily(ManualClock &clock) : m_clock(clock) {}
    QHash<QString, QString> rateDates; // requested day → the date printed on the ticket

    QCoro::Task<CNBDailyRates> fetch(Instant date, CancellationToken) override
    {
        // The requested day is reduced to its Prague day key.
        const QString key = PragueCalendar::dayKey(date);
        CNBDailyRates t = dayTicket(key, m_clock.now(), "26");
        // The printed date defaults to the requested day. A mapped entry reproduces a weekend or
        // holiday answered by an earlier ticket.
        t.rateDate = rateDates.value(key, key);
        co_return t;
    }

private:
    ManualClock &m_clock;
};

// Per-test fixture. Members are built top to bottom, so the clock exists before the client that
// holds a reference to it.
struct CnbHistoryHarness {
    TempFolder folder;
    ManualClock clock{at(QStringLiteral("2026-03-11 10:00"))}; // a Wednesday
    ScriptedHistory client{clock};
    // Created only by open, so a test can first prepare the file or the client's answers.
    // Reopening destroys the previous model.
    std::unique_ptr<CNBHistoryModel> model;

    QString file() const { return folder.at(QStringLiteral("CNB/history-v1.json")); }
    CNBHistoryModel &open()
    {
        // The model reads the file when it is constructed; codesFollowTheYears and fileLimits
        // depend on that.
        model = std::make_unique<CNBHistoryModel>(client, file(), clock);
        return *model;
    }
    // A run and its saves: the file holds what the model holds afterwards.
    void run(QList<qint64> years, bool userInitiated = false)
    {
        // waitFor blocks until the run's coroutine ends. Saves may still be pending afterwards,
        // which is why saved follows.
        QCoro::waitFor(model->refresh(years, userInitiated));
        saved(*model);
    }
    // Spins the event loop until the model stops saving. QVERIFY fails the test if qWaitFor times
    // out.
    static void saved(const CNBHistoryModel &m) { QVERIFY(QTest::qWaitFor([&m] { return !m.isSaving(); })); }
    // Held years as keys, compared against ascending lists in the trim tests.
    QList<qint64> heldYears() const { return model->years().keys(); }
};

// Builds file bytes in the model's layout: a years object keyed by year text holding each record's
// JSON, and an attempts object of seconds since the reference. Tests use it to prepare or corrupt
// a file.
QByteArray fileText(const CNBHistoryModel::Years &years, const CNBHistoryModel::Attempts &attempts)
{
    JsonObject y, a;
    for (auto it = years.cbegin(); it != years.cend(); ++it)
        y.insert(QString::number(it.key()), it.value().toJson());
    for (auto it = attempts.cbegin(); it != attempts.cend(); ++it)
        a.insert(QString::number(it.key()), JsonValue::fromDouble(it.value().secondsSinceReference()));
    return writeJson(JsonObject{{QStringLiteral("years"), y}, {QStringLiteral("attempts"), a}});
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folder is created first, since the history file sits in a subfolder of the temp
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Truncate mode ensures an earlier, larger file leaves no trailing bytes.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Qt Test class. Each private slot is a test, and a slot with a _data twin runs once per row.
class CnbHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yearSelection_data()
    {
        // Years passed to refresh and the years expected to be fetched and then held. Duplicates
        // collapse and the list sorts ascending. Only the two smallest distinct years are used,
        // e.g. {2026, 2024, 2025} fetches 2024 and 2025. 1990 and 2027 are refused, while 1991 is
        // accepted.
        QTest::addColumn<QList<qint64>>("years");
        QTest::addColumn<QList<qint64>>("asked");
        QTest::newRow("duplicates, ascending") << QList<qint64>{2026, 2025, 2025} << QList<qint64>{2025, 2026};
        QTest::newRow("first two only") << QList<qint64>{2026, 2024, 2025} << QList<qint64>{2024, 2025};
        QTest::newRow("out of range") << QList<qint64>{1990, 2027} << QList<qint64>{};
        QTest::newRow("earliest") << QList<qint64>{1991} << QList<qint64>{1991};
    }
    void yearSelection()
    {
        QFETCH(QList<qint64>, years);
        QFETCH(QList<qint64>, asked);
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        h.run(years);
        QCOMPARE(h.client.asked, asked);
        // A run that fetched everything leaves no error and is no longer loading.
        QVERIFY(!m.errorMessage());
        QVERIFY(!m.isLoading());
        // Nothing was held before, so the held keys equal the fetched years.
        QCOMPARE(m.years().keys(), asked);
    }

    // While a run is loading, further refresh calls queue. Only the last one queued runs, and only
    // after the current run ends.
    void lastQueuedCallWins()
    {
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        h.client.delay = 1;
        // Not awaited: with a delay of 1, the fetch waits on the manual clock, so the run stays
        // open.
        m.refresh({2025}, false);
        QVERIFY(m.isLoading());
        m.refresh({2024}, false);
        // Both calls arrive mid-run. The 2024 call is replaced by the 2023 call and never fetched.
        m.refresh({2023}, true);
        QCOMPARE(h.client.asked, (QList<qint64>{2025}));
        // Advancing the clock wakes the pending sleep, and the first run finishes.
        h.clock.advance(1);
        QVERIFY(!m.isLoading());
        QCOMPARE(h.client.asked, (QList<qint64>{2025})); // the queued run starts on its own, later
        // QTRY_VERIFY spins the event loop until the queued run has started.
        QTRY_VERIFY(m.isLoading());
        QCOMPARE(h.client.asked, (QList<qint64>{2025, 2023}));
        h.clock.advance(1);
        QVERIFY(!m.isLoading());
        // 2025 from the first run stays held alongside 2023.
        QCOMPARE(m.years().keys(), (QList<qint64>{2023, 2025}));
        // The short wait shows that nothing else was queued behind the 2023 run.
        QTest::qWait(20);
        QCOMPARE(h.client.asked.size(), 2);
    }

    void currentYearRecheck_data()
    {
        // Each row gives the last attempt, whether today's ticket is held, the time of the second
        // run, who started it, and whether it fetches again.
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("todayStored");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("due");
        QTest::newRow("before publication, not yet") << "2026-03-11 10:00" << false << "2026-03-11 13:00" << false << false;
        // On a weekday without today's ticket, an attempt at 10:00 is due again at 14:00, four
        // hours later, but not at 13:00. An attempt at 12:00 is already due at 14:36.
        QTest::newRow("four hours") << "2026-03-11 10:00" << false << "2026-03-11 14:00" << false << true;
        QTest::newRow("publication first") << "2026-03-11 12:00" << false << "2026-03-11 14:36" << false << true;
        // Once past that point, an attempt at 14:40 without today's ticket waits 30 minutes: 15:05
        // is too early and 15:10 is due.
        QTest::newRow("missing, 25 min") << "2026-03-11 14:40" << false << "2026-03-11 15:05" << false << false;
        QTest::newRow("missing, 30 min") << "2026-03-11 14:40" << false << "2026-03-11 15:10" << false << true;
        // With today's ticket held, the wait is four hours: 14:40 is due at 18:40 but not at
        // 18:39.
        QTest::newRow("stored, 3:59") << "2026-03-11 14:40" << true << "2026-03-11 18:39" << false << false;
        QTest::newRow("stored, 4 h") << "2026-03-11 14:40" << true << "2026-03-11 18:40" << false << true;
        // On a Saturday the wait is four hours even without a ticket for the day.
        QTest::newRow("Saturday, 3:59") << "2026-03-14 10:00" << false << "2026-03-14 13:59" << false << false;
        QTest::newRow("Saturday, 4 h") << "2026-03-14 10:00" << false << "2026-03-14 14:00" << false << true;
        // A user-initiated run needs only 60 seconds since the last attempt. A last attempt later
        // than now counts as due.
        QTest::newRow("user, 59 s") << "2026-03-14 10:00" << true << "2026-03-14 10:00" << true << false;
        QTest::newRow("user, 60 s") << "2026-03-14 10:00" << true << "2026-03-14 10:01" << true << true;
        QTest::newRow("last attempt in the future") << "2026-03-11 14:40" << true << "2026-03-11 12:00" << false << true;
    }
    void currentYearRecheck()
    {
        QFETCH(QString, last);
        QFETCH(bool, todayStored);
        QFETCH(QString, now);
        QFETCH(bool, userInitiated);
        QFETCH(bool, due);
        CnbHistoryHarness h;
        // The first run happens at the last-attempt time, so the stored attempt equals last.
        h.clock.setNow(at(last));
        const QString lastDay = last.left(10);
        // The record holds 2 January plus either the attempt's own day or 2 March, which decides
        // whether today's ticket counts as held.
        h.client.answers.insert(2026, record(2026, at(last),
                                             {QStringLiteral("2026-01-02"), todayStored ? lastDay : QStringLiteral("2026-03-02")}));
        h.open();
        h.run({2026});
        // Nothing was held, so the first run always fetches.
        QCOMPARE(h.client.asked.size(), 1);
        h.clock.setNow(at(now));
        h.run({2026}, userInitiated);
        QCOMPARE(h.client.asked.size(), due ? 2 : 1);
    }

    // A past year read before it ended keeps being rechecked. Once it was read in a later year, it
    // is final.
    void pastYears()
    {
        CnbHistoryHarness h;
        h.clock.setNow(at(QStringLiteral("2025-12-30 12:00")));
        CNBHistoryModel &m = h.open();
        h.run({2025});
        // The client's default answer stamps fetchedAt with the clock's now.
        QCOMPARE(m.years().value(2025).fetchedAt, at(QStringLiteral("2025-12-30 12:00")));
        // In the next year, 2025 read on 30 December is not final yet.
        h.clock.setNow(at(QStringLiteral("2026-01-02 08:00")));
        h.run({2025}); // due: 4 hours passed
        QCOMPARE(h.client.asked.size(), 2);
        h.clock.setNow(at(QStringLiteral("2026-01-02 23:00")));
        h.run({2025}, true); // read in 2026 now: final
        QCOMPARE(h.client.asked.size(), 2);

        // A 2024 record read before its year ended is not final, so even user runs recheck it only
        // 60 seconds after its fetch.
        h.client.answers.insert(2024, record(2024, at(QStringLiteral("2024-12-30 12:00"))));
        // 2024 is not held yet, so this run fetches it.
        h.run({2024});
        QCOMPARE(h.client.asked.size(), 3);
        h.clock.advance(59);
        h.run({2024}, true);
        QCOMPARE(h.client.asked.size(), 3);
        h.clock.advance(1);
        h.run({2024}, true);
        QCOMPARE(h.client.asked.size(), 4);
    }

    // The gathered codes follow the years: read from the file, then a fetched year adds its
    // own, as a listener of the change sees them.
    void codesFollowTheYears()
    {
        CnbHistoryHarness h;
        // A final 2024 record carrying EUR and USD is written before the model opens, so the first
        // codes come from the file.
        CNBYearRates stored = finalRecord(2024);
        stored.packets.first().rates.append(CNBRate{QStringLiteral("USD"), 1, dec("22")});
        writeFile(h.file(), fileText({{2024, stored}}, {}));
        CNBHistoryModel &m = h.open();
        QCOMPARE(m.codes(), (QStringList{QStringLiteral("EUR"), QStringLiteral("USD")}));

        CNBYearRates fresh{2026, {dayTicket(QStringLiteral("2026-03-10"), h.clock.now(), "25",
                                            {CNBRate{QStringLiteral("JPY"), 100, dec("15")}})},
                           h.clock.now()};
        h.client.answers.insert(2026, fresh);
        QStringList heard;
        // The listener reads codes inside yearsChanged, so the codes must already be updated when
        // the signal fires.
        connect(&m, &CNBHistoryModel::yearsChanged, this, [&] { heard = m.codes(); });
        h.run({2026});
        const QStringList expected{QStringLiteral("EUR"), QStringLiteral("JPY"), QStringLiteral("USD")};
        // Codes from all held years are merged without duplicates and sorted. EUR appears in both
        // years but is listed once.
        QCOMPARE(heard, expected);
        QCOMPARE(m.codes(), CNBHistoryModel::codesOf(m.years()));
        QCOMPARE(m.codes(), expected);
    }

    // A failed fetch stops the run and sets the fetch error. The attempt time is still recorded
    // and saved, so the year is not retried at once.
    void failedFetchKeepsItsAttempt()
    {
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        h.run({2024});
        h.client.failing = {2025};
        // Ten seconds on, so the failed attempt's time differs from the earlier run.
        h.clock.advance(10);
        h.run({2025, 2026});
        QCOMPARE(h.client.asked, (QList<qint64>{2024, 2025})); // 2026 not tried after the failure
        QCOMPARE(m.errorMessage(), std::optional(CNBHistoryModel::fetchFailedMessage));
        QCOMPARE(m.attempts().value(2025), h.clock.now());
        QVERIFY(!m.years().contains(2025));
        // A fresh model on the same file sees the failed attempt, so the attempt reached disk.
        QCOMPARE(CNBHistoryModel(h.client, h.file(), h.clock).attempts().value(2025), h.clock.now());
        h.client.failing.clear();
        h.clock.advance(60);
        // Sixty seconds after the failure, a run not started by the user does not ask for 2025
        // again.
        h.run({2025});
        QCOMPARE(h.client.asked.size(), 2);
        // A run that fetched nothing keeps the earlier error.
        QVERIFY(m.errorMessage());
        // 2026 was never held, so this run fetches it and clears the error.
        h.run({2026});
        QVERIFY(!m.errorMessage());
    }

    void recordOfAnotherYearFails()
    {
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        // The answer for 2025 is a record of 2024. It is refused like a failed fetch and nothing
        // is stored.
        h.client.answers.insert(2025, record(2024, h.clock.now()));
        h.run({2025});
        QCOMPARE(m.errorMessage(), std::optional(CNBHistoryModel::fetchFailedMessage));
        QVERIFY(m.years().isEmpty());
    }

    void cancelledFetchRestoresTheAttempt_data()
    {
        // Each row says whether an earlier attempt exists for 2025 and whether the client answers
        // despite the cancel.
        QTest::addColumn<bool>("earlierAttempt");
        QTest::addColumn<bool>("clientIgnoresCancel");
        QTest::newRow("first attempt") << false << false;
        QTest::newRow("earlier attempt") << true << false;
        QTest::newRow("answer arrives after the cancel") << false << true;
    }
    // Cancelling removes the attempt the run had just recorded and restores the earlier one if
    // there was one, both in memory and in the file. Later years of the call are not fetched.
    void cancelledFetchRestoresTheAttempt()
    {
        QFETCH(bool, earlierAttempt);
        QFETCH(bool, clientIgnoresCancel);
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        const Instant first = h.clock.now();
        if (earlierAttempt) {
            h.client.failing = {2025};
            h.run({2025});
            h.client.failing.clear();
            // Five hours later, so the earlier attempt does not block the new fetch and the two
            // attempt times differ.
            h.clock.advance(5 * 3600);
        }
        h.client.delay = 1;
        h.client.ignoreCancel = clientIgnoresCancel;
        CancellationSource source;
        // Not awaited: the run is suspended in the client's one-second wait.
        m.refresh({2025, 2026}, false, source.token());
        // The attempt is recorded as soon as the fetch starts.
        QVERIFY(m.attempts().contains(2025));
        source.cancel();
        // The clock step lets a client that ignores the cancel answer, and the model must still
        // drop that answer.
        h.clock.advance(1);
        QVERIFY(!m.isLoading());
        QVERIFY(!m.years().contains(2025));
        QCOMPARE(h.client.asked.count(2026), 0);
        h.saved(m);
        const CNBHistoryModel reread(h.client, h.file(), h.clock);
        // The same checks apply to the live model and to a model reread from the file.
        for (const CNBHistoryModel *model : {static_cast<const CNBHistoryModel *>(&m), &reread}) {
            QCOMPARE(model->attempts().contains(2025), earlierAttempt);
            if (earlierAttempt)
                QCOMPARE(model->attempts().value(2025), first);
        }
    }

    // After a run, the held years are cut to four. The years of the call are kept and the oldest
    // others are dropped, e.g. 2022 here.
    void trimKeepsTheCallsYears()
    {
        CnbHistoryHarness h;
        CNBHistoryModel::Years held;
        for (qint64 y : {2022, 2023, 2024, 2025})
            held.insert(y, finalRecord(y));
        writeFile(h.file(), fileText(held, {}));
        h.open();
        QCOMPARE(h.heldYears(), (QList<qint64>{2022, 2023, 2024, 2025}));
        h.run({2025, 2026});
        QCOMPARE(h.heldYears(), (QList<qint64>{2023, 2024, 2025, 2026}));

        // Years beyond the first two still protect their records from this run's trim.
        held.clear();
        for (qint64 y : {2021, 2022, 2023})
            held.insert(y, finalRecord(y));
        held.insert(2026, record(2026, h.clock.now()));
        // 2026 carries an attempt stamped now, so it is held but not due, and only 2024 and 2025
        // are fetched. Then 2021 and 2022 are dropped.
        writeFile(h.file(), fileText(held, {{2026, h.clock.now()}}));
        CNBHistoryModel &reopened = h.open();
        h.run({2026, 2024, 2025});
        QCOMPARE(h.client.asked.mid(1), (QList<qint64>{2024, 2025}));
        QCOMPARE(h.heldYears(), (QList<qint64>{2023, 2024, 2025, 2026}));
        QVERIFY(!reopened.storageMessage());
    }

    // Even when the years of the call exceed four, the result fits the file: 2020 and 2021 are
    // fetched, and 2022 is dropped although the call named it.
    void trimNeverLeavesMoreThanTheFileAccepts()
    {
        CnbHistoryHarness h;
        CNBHistoryModel::Years held;
        for (qint64 y : {2022, 2023, 2024})
            held.insert(y, finalRecord(y));
        writeFile(h.file(), fileText(held, {}));
        h.open();
        h.run({2020, 2021, 2022, 2023, 2024});
        QCOMPARE(h.client.asked, (QList<qint64>{2020, 2021}));
        QCOMPARE(h.heldYears(), (QList<qint64>{2020, 2021, 2023, 2024}));
        // A reread of the saved file reports no problem and equals memory.
        const CNBHistoryModel reread(h.client, h.file(), h.clock);
        QVERIFY(!reread.storageMessage());
        QCOMPARE(reread.years(), h.model->years());
    }

    void fileLimits_data()
    {
        // Each row gives file bytes and whether the model accepts them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        CNBHistoryModel::Years two{{2024, finalRecord(2024)}, {2025, finalRecord(2025)}};
        // The plain file holds two final years and attempts, including one for 1900, and is
        // readable.
        const QByteArray plain = fileText(two, {{2025, at(QStringLiteral("2026-01-05 10:00"))}, {1900, Instant(5)}});
        QTest::newRow("plain") << plain << true;
        // Space padding keeps the JSON valid: exactly maxFileBytes passes, and one byte more
        // fails.
        QTest::newRow("8 MiB") << plain + QByteArray(CNBHistoryModel::maxFileBytes - plain.size(), ' ') << true;
        QTest::newRow("8 MiB and a byte") << plain + QByteArray(CNBHistoryModel::maxFileBytes + 1 - plain.size(), ' ')
                                          << false;
        CNBHistoryModel::Years five;
        for (qint64 y : {2021, 2022, 2023, 2024, 2025})
            five.insert(y, finalRecord(y));
        // Five years exceed what the file may hold.
        QTest::newRow("five years") << fileText(five, {}) << false;
        QByteArray wrongKey = fileText({{2024, finalRecord(2023)}}, {});
        QTest::newRow("record under another year") << wrongKey << false;
        // Each replace works on a copy, so plain stays intact for the other rows.
        QTest::newRow("no attempts") << QByteArray(plain).replace(",\"attempts\":{", ",\"tries\":{") << false;
        QTest::newRow("year key not a number") << QByteArray(plain).replace("\"2024\":", "\"x2024\":") << false;
        CNBYearRates invalid = finalRecord(2024);
        invalid.packets.first().rates.clear();
        QTest::newRow("invalid record") << fileText({{2024, invalid}}, {}) << false;
        // Truncated JSON.
        QTest::newRow("not JSON") << QByteArray("{\"years\":") << false;
    }
    void fileLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        CnbHistoryHarness h;
        writeFile(h.file(), bytes);
        CNBHistoryModel &m = h.open();
        // An unreadable file sets the storage message and leaves no years held. A readable file
        // sets no message.
        QCOMPARE(m.storageMessage().has_value(), !readable);
        QCOMPARE(m.years().isEmpty(), !readable);
        if (!readable) {
            QCOMPARE(m.storageMessage(), std::optional(CNBHistoryModel::unreadableMessage));
            // Attempts are dropped along with the years.
            QVERIFY(m.attempts().isEmpty());
            QFile f(h.file());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), bytes); // left for the next save to replace
        }
    }

    // Opening writes nothing. A run saves the file with mode 0600, and a reread equals memory.
    void savingFollowsMemory()
    {
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        QVERIFY(!QFile::exists(h.file()));
        QVERIFY(!m.storageMessage());
        h.run({2026});
        QCOMPARE(fileMode(h.file()), 0600);
        const CNBHistoryModel reread(h.client, h.file(), h.clock);
        QCOMPARE(reread.years(), m.years());
        QCOMPARE(reread.attempts(), m.attempts());

        // A folder that cannot be made: the memory keeps the history, the sentence says so.
        writeFile(h.folder.at(QStringLiteral("blocker")), "x");
        CNBHistoryModel blocked(h.client, h.folder.at(QStringLiteral("blocker/history-v1.json")), h.clock);
        QCoro::waitFor(blocked.refresh({2025}, false));
        h.saved(blocked);
        // The save failure is reported while the fetched year stays in memory.
        QCOMPARE(blocked.storageMessage(), std::optional(CNBHistoryModel::saveFailedMessage));
        QVERIFY(blocked.years().contains(2025));
        // Without a path the model never saves and reports no storage problem.
        CNBHistoryModel noFile(h.client, std::nullopt, h.clock);
        QCoro::waitFor(noFile.refresh({2025}, false));
        QVERIFY(!noFile.isSaving());
        QVERIFY(!noFile.storageMessage());
    }

    // The file is written on a worker, one save after the other: the run goes on while
    // the disk is slow, the newest state lands last, and a save still waiting when the
    // model goes is written before it is gone.
    void savesRunOnAWorkerInTheirOrder_data()
    {
        // Each row says whether the model is destroyed while its saves still wait.
        QTest::addColumn<bool>("modelGoes");
        QTest::newRow("kept") << false;
        QTest::newRow("gone before the worker runs") << true;
    }
    void savesRunOnAWorkerInTheirOrder()
    {
        QFETCH(bool, modelGoes);
        CnbHistoryHarness h;
        CNBHistoryModel &m = h.open();
        {
            // While hold lives, no save has run, so the file is still absent below.
            PoolHold hold;
            // Before the fetch, then after it: two saves, the second waiting for the first.
            QCoro::waitFor(m.refresh({2026}, false));
            QVERIFY(m.years().contains(2026));
            QVERIFY(m.isSaving());
            QVERIFY(!QFile::exists(h.file()));
            if (modelGoes) {
                const CNBHistoryModel::Years years = m.years();
                const CNBHistoryModel::Attempts attempts = m.attempts();
                // The hold is released and the model destroyed at once, yet the newest state must
                // be on disk.
                hold.letGo();
                h.model.reset();
                const CNBHistoryModel reread(h.client, h.file(), h.clock);
                QCOMPARE(reread.years(), years);
                QCOMPARE(reread.attempts(), attempts);
                // Ends this row early, since the model is gone.
                return;
            }
        }
        // Leaving the block released the hold, so the saves can now finish.
        h.saved(m);
        QVERIFY(!m.storageMessage());
        const CNBHistoryModel reread(h.client, h.file(), h.clock);
        QCOMPARE(reread.years(), m.years());
        QCOMPARE(reread.attempts(), m.attempts());
    }

    void defaultFileLiesBesideTheDailyCache()
    {
        // The history file must sit in the daily cache's folder under the name history-v1.json.
        // The test is skipped when there is no data folder.
        const QString daily = CNBRateCache::defaultFile();
        if (daily.isEmpty())
            QSKIP("no data folder");
        QCOMPARE(CNBHistoryModel::defaultFile(), QFileInfo(daily).path() + QStringLiteral("/history-v1.json"));
    }

    void lookups()
    {
        CnbHistoryHarness h;
        h.clock.setNow(at(QStringLiteral("2026-03-11 16:00")));
        // The history record for 2026, read at 16:00, holds tickets for 2, 5, 6 and 9 March, all
        // with EUR at 25.
        h.client.answers.insert(2026, record(2026, h.clock.now(),
                                             {QStringLiteral("2026-03-02"), QStringLiteral("2026-03-05"),
                                              QStringLiteral("2026-03-06"),
                                              QStringLiteral("2026-03-09")}));
        CNBHistoryModel &m = h.open();
        h.run({2026});
        ScriptedDaily dailyClient(h.clock);
        dailyClient.rateDates.insert(QStringLiteral("2026-03-07"), QStringLiteral("2026-03-06")); // Saturday
        dailyClient.rateDates.insert(QStringLiteral("2026-03-03"), QStringLiteral("2026-03-02")); // a holiday
        dailyClient.rateDates.insert(QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"));
        // A daily cache with no file, filled by a user-initiated refresh for 3, 7 and 9 March.
        CNBRateCache daily(dailyClient, std::nullopt, h.clock);
        QCoro::waitFor(daily.refresh({day(QStringLiteral("2026-03-03")), day(QStringLiteral("2026-03-07")),
                                      day(QStringLiteral("2026-03-09"))},
                                     true));

        // exactPacket returns a history ticket only for that exact day of that exact year.
        QVERIFY(m.exactPacket(day(QStringLiteral("2026-03-06"))));
        QVERIFY(!m.exactPacket(day(QStringLiteral("2026-03-07")))); // a weekend
        QVERIFY(!m.exactPacket(day(QStringLiteral("2025-03-06"))));

        // EUR rate text of a ticket, or an empty string when there is none. 26 means the daily
        // cache answered, and 25 means the history answered.
        const auto eur = [](const std::optional<CNBDailyRates> &t) { return t ? t->rates.first().rate.toString() : QString(); };
        // The day's own daily ticket first.
        QCOMPARE(eur(m.conversionPacket(day(QStringLiteral("2026-03-09")), daily)), QStringLiteral("26"));
        // A day answered by the previous ticket: the history's own ticket of the day wins...
        QCOMPARE(m.conversionPacket(day(QStringLiteral("2026-03-03")), daily)->rateDate, QStringLiteral("2026-03-02"));
        // ...else the daily ticket answering for it.
        const auto saturday = m.conversionPacket(day(QStringLiteral("2026-03-07")), daily);
        QVERIFY(saturday);
        QCOMPARE(saturday->rateDate, QStringLiteral("2026-03-06"));
        QCOMPARE(eur(saturday), QStringLiteral("26"));
        // A daily ticket printed that day beats the history; without one the history answers.
        QCOMPARE(eur(m.conversionPacket(day(QStringLiteral("2026-03-06")), daily)), QStringLiteral("26"));
        QCOMPARE(eur(m.conversionPacket(day(QStringLiteral("2026-03-05")), daily)), QStringLiteral("25"));
        // Today without a ticket of its own: the newest daily ticket; a past day with neither: none.
        QCOMPARE(m.conversionPacket(h.clock.now(), daily)->requestedDate, QStringLiteral("2026-03-09"));
        // 10 March is a past day, and neither source has it.
        QVERIFY(!m.conversionPacket(day(QStringLiteral("2026-03-10")), daily));
    }

    // Series

    void periods_data()
    {
        // Windows count today: a month is 30 days, a quarter 90 and a year 365. For 15 March 2026,
        // the month starts 29 days back on 14 February, and the quarter starts 89 days back on 16
        // December. The years are those the window touches.
        QTest::addColumn<QString>("today");
        QTest::addColumn<CurrencyHistorySeries::Period>("period");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<qint64>>("years");
        using P = CurrencyHistorySeries::Period;
        QTest::newRow("15 March, month") << "2026-03-15" << P::month << "2026-02-14" << QList<qint64>{2026};
        QTest::newRow("15 March, quarter") << "2026-03-15" << P::quarter << "2025-12-16" << QList<qint64>{2025, 2026};
        QTest::newRow("15 March, year") << "2026-03-15" << P::year << "2025-03-16" << QList<qint64>{2025, 2026};
        QTest::newRow("31 December, year") << "2026-12-31" << P::year << "2026-01-01" << QList<qint64>{2026};
        QTest::newRow("30 December, year") << "2026-12-30" << P::year << "2025-12-31" << QList<qint64>{2025, 2026};
        QTest::newRow("1 January, month") << "2027-01-01" << P::month << "2026-12-03" << QList<qint64>{2026, 2027};
        // The window crosses the summer-time change, yet the start still lands on 12 March, 29
        // calendar days back.
        QTest::newRow("across summer time") << "2026-04-10" << P::month << "2026-03-12" << QList<qint64>{2026};
    }
    void periods()
    {
        QFETCH(QString, today);
        QFETCH(CurrencyHistorySeries::Period, period);
        QFETCH(QString, start);
        QFETCH(QList<qint64>, years);
        // Late in the Prague evening, near the day boundary.
        const Instant now = at(today + QStringLiteral(" 23:30"));
        QCOMPARE(CurrencyHistorySeries::start(period, now), day(start));
        QCOMPARE(CurrencyHistorySeries::years(period, now), years);
    }

    void periodNames()
    {
        using P = CurrencyHistorySeries::Period;
        QCOMPARE(CurrencyHistorySeries::title(P::month), QStringLiteral("30 dní"));
        QCOMPARE(CurrencyHistorySeries::title(P::quarter), QStringLiteral("90 dní"));
        QCOMPARE(CurrencyHistorySeries::title(P::year), QStringLiteral("Rok"));
        // Raw values are day counts: 90 gives the quarter, while 31 matches no period.
        QCOMPARE(CurrencyHistorySeries::periodFromRawValue(90), std::optional(P::quarter));
        QVERIFY(!CurrencyHistorySeries::periodFromRawValue(31));
    }

    void series()
    {
        const Instant now = at(QStringLiteral("2026-03-15 12:00"));
        const Instant read = now;
        CNBYearRates y2026{2026, {}, read};
        // 13 February lies before the month's start of 14 February, so three tickets fall in
        // range.
        y2026.packets = {dayTicket(QStringLiteral("2026-02-13"), read, "24"), // the day before the start
                         dayTicket(QStringLiteral("2026-02-14"), read, "25"), // the start day
                         dayTicket(QStringLiteral("2026-02-16"), read, "25.1", {CNBRate{QStringLiteral("JPY"), 100, dec("15.5")}}),
                         dayTicket(QStringLiteral("2026-03-15"), read, "25.5")};
        // JPY is added to the start and last tickets after construction, so all three tickets in
        // range carry it.
        y2026.packets[1].rates.append(CNBRate{QStringLiteral("JPY"), 100, dec("16")});
        y2026.packets[3].rates.append(CNBRate{QStringLiteral("JPY"), 100, dec("15")});
        // The 2025 record's only ticket is 2 January 2025, which is outside the window and adds
        // nothing.
        CNBYearRates y2025 = finalRecord(2025);

        using P = CurrencyHistorySeries::Period;
        const CurrencyHistorySeries eur = CurrencyHistorySeries::make({y2026, y2025}, QStringLiteral("EUR"), P::month, now);
        QCOMPARE(eur.points.size(), 3);
        QCOMPARE(eur.points.first(), (CurrencyHistorySeries::Point{day(QStringLiteral("2026-02-14")), dec("25")}));
        QCOMPARE(eur.points.last(), (CurrencyHistorySeries::Point{day(QStringLiteral("2026-03-15")), dec("25.5")}));
        // The change is last minus first, 25.5 − 25 = 0.5, and the percent is 0.5 / 25 × 100 = 2.
        QCOMPARE(eur.change(), std::optional(dec("0.5")));
        QCOMPARE(eur.changePercent(), std::optional(dec("2")));
        // Any order, a record twice: the same points.
        QCOMPARE(CurrencyHistorySeries::make({y2025, y2026, y2026}, QStringLiteral("EUR"), P::month, now).points,
                 eur.points);

        const CurrencyHistorySeries jpy = CurrencyHistorySeries::make({y2026}, QStringLiteral("JPY"), P::month, now);
        QCOMPARE(jpy.points.size(), 3);
        // JPY rows are per 100 units, so 16 becomes 0.16 per unit.
        QCOMPARE(jpy.points.first().rate, dec("0.16"));
        // 0.15 − 0.16 = −0.01, and −0.01 / 0.16 × 100 = −6.25.
        QCOMPARE(*jpy.change(), dec("-0.01"));
        QCOMPARE(*jpy.changePercent(), dec("-6.25"));

        const CurrencyHistorySeries gbp = CurrencyHistorySeries::make({y2026}, QStringLiteral("GBP"), P::month, now);
        QVERIFY(gbp.points.isEmpty()); // a gap on every day
        QVERIFY(!gbp.change() && !gbp.changePercent());
        // CZK appears in no ticket, yet it gets a rate of 1 on each ticket day in range.
        const CurrencyHistorySeries czk = CurrencyHistorySeries::make({y2026}, QStringLiteral("CZK"), P::month, now);
        QCOMPARE(czk.points.size(), 3);
        QCOMPARE(czk.points.at(1).rate, dec("1"));
        // No records give no points.
        QVERIFY(CurrencyHistorySeries::make({}, QStringLiteral("EUR"), P::year, now).points.isEmpty());

        CNBYearRates single{2026, {dayTicket(QStringLiteral("2026-03-02"), read)}, read};
        const CurrencyHistorySeries one = CurrencyHistorySeries::make({single}, QStringLiteral("EUR"), P::month, now);
        QCOMPARE(one.points.size(), 1);
        // A single point gives neither change nor percent.
        QVERIFY(!one.change() && !one.changePercent());
    }

    // Two records with a ticket for the same day: the record listed later supplies the point, 26
    // over 25.
    void laterTicketOfADayReplacesThePoint()
    {
        const Instant now = at(QStringLiteral("2026-03-15 12:00"));
        CNBYearRates a{2026, {dayTicket(QStringLiteral("2026-03-02"), now, "25")}, now};
        CNBYearRates b{2026, {dayTicket(QStringLiteral("2026-03-02"), now, "26")}, now};
        const auto series = CurrencyHistorySeries::make({a, b}, QStringLiteral("EUR"),
                                                        CurrencyHistorySeries::Period::month, now);
        QCOMPARE(series.points.size(), 1);
        QCOMPARE(series.points.first().rate, dec("26"));
    }
};

// Runs the tests without a GUI application object. The moc include supplies the Q_OBJECT code for
// this file's class.
QTEST_GUILESS_MAIN(CnbHistoryTest)
#include "tst_cnb_history.moc"
