/*
 * Tests the ČNB rate clients, the daily ticket and the year file, against a local fake server and
 * a manual clock. Harness starts the fake, fixes its day to Saturday 6 July 2024 and makes one
 * client of each kind on the same clock and base address, each with its own transport. Calls are
 * coroutines; outcomeOf drives one to its end in a local event loop and turns its value, CNBError
 * kind or cancellation into an Outcome. The tests check the request sent, the parsed answer, busy
 * refusals, the pause between requests, cancellation, clients and a cache deleted mid-call,
 * failing answers and accepted base addresses.
 */
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_history_client.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_rate_client.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "support/fake_cnb.h"
#include "support/loop_pass.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <functional>

using namespace zorvik;
using namespace std::chrono_literals;

namespace {

// Adds whole hours to the start of the Prague day, so 12 gives local noon.
Instant pragueTime(int y, int m, int d, int hour)
{
    return PragueCalendar::dayStart(y, m, d)->addingSeconds(hour * 3600.0);
}

// Saturday 6 July 2024 (5 and 6 July are holidays, so the last ticket is Thursday's).
const Instant saturdayNoon = pragueTime(2024, 7, 6, 12);

// At most one of value, error and cancelled is set; none of them means the wait timed out.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::optional<CNBError::Kind> error;
    bool cancelled = false;
};

// Catches the outcome of the call, then runs `then` as the caller's next step.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> &outcome, bool &done, std::function<void()> then = {})
{
    // Only CNBError and OperationCancelled are caught here; any other exception is not.
    try {
        outcome.value = co_await std::move(task);
    } catch (const CNBError &e) {
        outcome.error = e.kind();
    } catch (const OperationCancelled &) {
        outcome.cancelled = true;
    }
    // done is set before then runs, so a then that deletes the clients finds the call already
    // finished.
    done = true;
    if (then)
        then();
}

// QCoro::waitFor() never returns from a task that throws, so the outcome is caught here.
template <typename T>
Outcome<T> outcomeOf(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    QEventLoop loop;
    bool done = false;
    // The task may finish before the loop starts; done covers that case, since a quit made before
    // exec() would not stop it.
    auto waiting = capture(std::move(task), outcome, done, [&loop] { loop.quit(); });
    // A call stuck on the manual clock ends the wait empty instead of hanging the test.
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return outcome;
}

// Short time-outs make a failing request end a test quickly.
CNBTransportLimits quickLimits()
{
    CNBTransportLimits limits;
    limits.requestTimeout = 3000ms;
    limits.transferTimeout = 4000ms;
    return limits;
}

struct Harness {
    FakeCnb cnb;
    ManualClock clock{saturdayNoon, 1000};
    std::unique_ptr<CNBRateClient> daily;
    std::unique_ptr<CNBHistoryClient> history;

    explicit Harness(CNBTransportLimits limits = quickLimits())
    {
        // Every test needs the fake, so failing to listen stops the run.
        if (!cnb.listen())
            qFatal("fake ČNB cannot listen");
        // Fixes the fake's day to the same Saturday the clock starts on.
        cnb.setToday(QDate(2024, 7, 6));
        daily = std::make_unique<CNBRateClient>(clock, cnb.baseUrl(), limits);
        history = std::make_unique<CNBHistoryClient>(clock, cnb.baseUrl(), limits);
    }
    Outcome<CNBDailyRates> fetchDay(Instant day, CancellationToken cancel = {})
    {
        return outcomeOf(daily->fetch(day, cancel));
    }
    Outcome<CNBYearRates> fetchYear(qint64 year, CancellationToken cancel = {})
    {
        return outcomeOf(history->fetch(year, cancel));
    }
};

} // namespace

class CnbClientsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dailyTicketOfASaturday()
    {
        Harness h;
        const auto out = h.fetchDay(saturdayNoon);
        QVERIFY(out.value);
        QCOMPARE(out.value->requestedDate, QStringLiteral("2024-07-06"));
        // The requested date and the rate date differ: a Saturday ticket carries Thursday's rates.
        QCOMPARE(out.value->rateDate, QStringLiteral("2024-07-04"));
        QCOMPARE(out.value->fetchedAt, saturdayNoon);
        QCOMPARE(out.value->rates.size(), 31);
        QCOMPARE(h.cnb.requests().size(), 1);
        const FakeCnb::Request &sent = h.cnb.requests().first();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.url().path(), CNBTransport::dailyPath);
        // The date goes out in day.month.year form with leading zeros.
        QCOMPARE(QUrlQuery(sent.url()).queryItemValue(QStringLiteral("date")), QStringLiteral("06.07.2024"));
        QCOMPARE(sent.headers.value("accept"), QByteArray("text/plain"));
        // No cookie or credentials go out, and the transport is idle again once the call ends.
        QVERIFY(!sent.headers.contains("cookie"));
        QVERIFY(!sent.headers.contains("authorization"));
        QVERIFY(!h.daily->transport().inFlight());
    }

    void yearFileOfTheCurrentYear()
    {
        Harness h;
        const auto out = h.fetchYear(2024);
        QVERIFY(out.value);
        QCOMPARE(out.value->year, 2024);
        QCOMPARE(out.value->packets.last().rateDate, QStringLiteral("2024-07-04"));
        // The year is sent in the query item "rok".
        QCOMPARE(QUrlQuery(h.cnb.requests().first().url()).queryItemValue(QStringLiteral("rok")), QStringLiteral("2024"));
        // Two seconds on, the second year call needs no pause.
        h.clock.advance(2);
        // 1991 is accepted, while yearsOutsideTheRangeSendNothing shows 1990 refused.
        QVERIFY(h.fetchYear(1991).value);
    }

    void secondCallWhileBusyIsRefusedAtOnce()
    {
        Harness h;
        // The call starts at once: the transport is in flight before the task is awaited.
        auto first = h.daily->fetch(saturdayNoon);
        QVERIFY(h.daily->transport().inFlight());
        // A second call on the same client fails with busy at once and sends nothing.
        const auto second = outcomeOf(h.daily->fetch(saturdayNoon));
        QCOMPARE(second.error, CNBError::Kind::busy);
        // The first call still completes, and only its request reached the fake.
        QVERIFY(outcomeOf(std::move(first)).value);
        QCOMPARE(h.cnb.requests().size(), 1);
        QVERIFY(!h.daily->transport().inFlight());
    }

    void requestsAreSpacedFromThePreviousSentOne()
    {
        Harness h;
        QVERIFY(h.fetchDay(saturdayNoon).value);
        // The first request went out at once, and previous() reports 1000 for it.
        QCOMPARE(h.daily->transport().previous(), 1000.0);
        // Half a second later, the second call has to wait: one sleep is pending on the manual
        // clock.
        h.clock.advance(0.5);
        auto second = h.daily->fetch(saturdayNoon);
        QCOMPARE(h.clock.pendingSleepCount(), 1);
        // At 1.9 seconds in all, the request is still held back.
        h.clock.advance(1.4);
        // processEvents lets any due wake-up run before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(h.cnb.requests().size(), 1);
        // At 2.0 seconds the wait ends and the request goes, so previous() moves from 1000 to
        // 1002.
        h.clock.advance(0.1);
        QVERIFY(outcomeOf(std::move(second)).value);
        QCOMPARE(h.cnb.requests().size(), 2);
        QCOMPARE(h.daily->transport().previous(), 1002.0);
        // The history client keeps its own spacing.
        QVERIFY(h.fetchYear(2024).value);
        // The year call did not wait behind the daily spacing, so no sleep is pending.
        QCOMPARE(h.clock.pendingSleepCount(), 0);
    }

    void cancelDuringTheWaitLeavesPreviousAlone()
    {
        Harness h;
        QVERIFY(h.fetchDay(saturdayNoon).value);
        CancellationSource source;
        // Started right after the first call, so it has to sleep.
        auto second = h.daily->fetch(saturdayNoon, source.token());
        QCOMPARE(h.clock.pendingSleepCount(), 1);
        // Cancelling during the sleep ends the call as cancelled before anything is sent, so
        // previous() stays at the first request's 1000.
        source.cancel();
        QVERIFY(outcomeOf(std::move(second)).cancelled);
        QCOMPARE(h.daily->transport().previous(), 1000.0);
        QVERIFY(!h.daily->transport().inFlight());
        QCOMPARE(h.cnb.requests().size(), 1);

        QVERIFY(h.fetchYear(2024).value);
        // The token was cancelled above, so this year call ends as cancelled and leaves the
        // history transport idle.
        auto year = h.history->fetch(2024, source.token());
        QVERIFY(outcomeOf(std::move(year)).cancelled);
        QVERIFY(!h.history->transport().inFlight());
    }

    void cancelDuringTheDownloadIsACancellation()
    {
        Harness h;
        // A 2 s delay holds the answer while the cancel, made when the fake receives the request,
        // reaches the call on the wire.
        h.cnb.setDelayMs(2000);
        CancellationSource source;
        connect(&h.cnb, &FakeCnb::requestReceived, &h.cnb, [&source] { source.cancel(); });
        QVERIFY(h.fetchDay(saturdayNoon, source.token()).cancelled);
        CancellationSource yearSource;
        // The first connection stays too, so both sources are cancelled on this request; the year
        // call uses only yearSource.
        connect(&h.cnb, &FakeCnb::requestReceived, &h.cnb, [&yearSource] { yearSource.cancel(); });
        h.clock.advance(2);
        QVERIFY(h.fetchYear(2024, yearSource.token()).cancelled);
    }

    void aCacheThatGoesEndsItsRun_data()
    {
        QTest::addColumn<bool>("onSystemClock");
        QTest::addColumn<bool>("inDownload");
        QTest::newRow("pause on the manual clock") << false << false;
        // Woken from the event loop, after the client went too.
        QTest::newRow("pause on the system clock") << true << false;
        QTest::newRow("download") << false << true;
    }

    // A run left waiting when its cache goes ends there and then: no frame of it stays
    // behind (the sanitizer build's leak checker fails the test on any), and none resumes
    // into the cache or the client that went.
    void aCacheThatGoesEndsItsRun()
    {
        QFETCH(bool, onSystemClock);
        QFETCH(bool, inDownload);
        Harness h;
        CNBTransportLimits limits = quickLimits();
        limits.cooldown = 3600; // the pause outlasts the test on either clock
        // Holds the answer an hour, so in that row the run stays on the wire.
        if (inDownload)
            h.cnb.setDelayMs(3600 * 1000);
        // The system clock wakes sleepers through the event loop; the manual clock keeps them
        // pending until it is advanced.
        Clock &clock = onSystemClock ? systemClock() : static_cast<Clock &>(h.clock);
        auto client = std::make_unique<CNBRateClient>(clock, h.cnb.baseUrl(), limits);
        // The cache fetches through this client and sleeps on the same clock.
        auto cache = std::make_unique<CNBRateCache>(*client, std::nullopt, clock);
        const QList<Instant> days{pragueTime(2024, 7, 3, 12), pragueTime(2024, 7, 4, 12)};

        QCoro::Task<void> run = cache->refresh(days, true);
        if (inDownload) {
            // The first request is sent and its answer held.
            QTRY_COMPARE_WITH_TIMEOUT(h.cnb.requests().size(), 1, 20000);
        } else {
            // The first day is in; the second waits out the pause between requests.
            QTRY_COMPARE_WITH_TIMEOUT(cache->completed(), 1, 20000);
            QCOMPARE(h.cnb.requests().size(), 1);
        }
        QVERIFY(client->transport().inFlight());
        QVERIFY(!run.isReady());
        // Only the manual-clock pause leaves a pending sleep; the system clock's pause and a held
        // download leave none.
        QCOMPARE(h.clock.pendingSleepCount(), onSystemClock || inDownload ? 0 : 1);

        // The cache goes before the client, then posted events are delivered; by then the run must
        // be finished, its sleep gone and no second request sent.
        cache.reset();
        client.reset();
        QCoreApplication::sendPostedEvents();
        QVERIFY(run.isReady());
        QCOMPARE(h.clock.pendingSleepCount(), 0);
        QCOMPARE(h.cnb.requests().size(), 1);
    }

    void aClientThatGoesEndsItsCall_data()
    {
        QTest::addColumn<bool>("yearFile");
        QTest::addColumn<bool>("inPause");
        QTest::newRow("daily ticket on the wire") << false << false;
        QTest::newRow("year file on the wire") << true << false;
        QTest::newRow("daily ticket in the pause") << false << true;
        QTest::newRow("year file in the pause") << true << true;
    }

    // A client that goes ends its call as cancelled, the quiet end its callers know; no
    // frame stays behind (the sanitizer build's leak checker fails the test on one), and
    // a call pausing between requests touches nothing of the client when it wakes.
    void aClientThatGoesEndsItsCall()
    {
        QFETCH(bool, yearFile);
        QFETCH(bool, inPause);
        Harness h;
        // In the pause rows a first call completes, so the next call must wait.
        if (inPause)
            QVERIFY(yearFile ? h.fetchYear(2024).value.has_value() : h.fetchDay(saturdayNoon).value.has_value());
        // From here every answer is held an hour, so the on-the-wire rows stay there.
        h.cnb.setDelayMs(3600 * 1000);
        Outcome<CNBDailyRates> day;
        Outcome<CNBYearRates> year;
        bool done = false;
        // No then step: done alone shows whether the call has ended.
        QCoro::Task<> call = yearFile ? capture(h.history->fetch(2024), year, done)
                                      : capture(h.daily->fetch(saturdayNoon), day, done);
        if (inPause)
            QCOMPARE(h.clock.pendingSleepCount(), 1);
        else
            QTRY_COMPARE(h.cnb.requests().size(), 1);

        // Both clients go; whichever one holds the call ends it.
        h.daily.reset();
        h.history.reset();
        QVERIFY(!done); // nothing goes on inside the destructor
        // Wakes the paused call's sleep; the loop pass then lets it finish as cancelled.
        h.clock.advance(2);
        runOneLoopPass();
        QVERIFY(done);
        QVERIFY(yearFile ? year.cancelled : day.cancelled);
        // Nothing more was sent after the clients went.
        QCOMPARE(h.cnb.requests().size(), 1);
    }

    void aCallerMayDeleteItsClientOnceAnswered_data()
    {
        QTest::addColumn<bool>("yearFile");
        QTest::newRow("daily ticket") << false;
        QTest::newRow("year file") << true;
    }

    // The caller goes on outside the reply's end, so deleting the client there, and the
    // reply with it, is safe.
    void aCallerMayDeleteItsClientOnceAnswered()
    {
        QFETCH(bool, yearFile);
        Harness h;
        Outcome<CNBDailyRates> day;
        Outcome<CNBYearRates> year;
        bool done = false;
        // Runs inside capture once done is set, deleting both clients while the call's coroutine
        // is still finishing.
        const auto deleteClients = [&h] {
            h.daily.reset();
            h.history.reset();
        };
        QCoro::Task<> call = yearFile ? capture(h.history->fetch(2024), year, done, deleteClients)
                                      : capture(h.daily->fetch(saturdayNoon), day, done, deleteClients);
        // Spins the event loop until the answer arrives and the clients are gone.
        QTRY_VERIFY(done);
        QVERIFY(yearFile ? year.value.has_value() : day.value.has_value());
        QVERIFY(!h.daily && !h.history);
    }

    void failedAnswers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dailyError");
        QTest::addColumn<int>("yearError");
        const int unavailable = int(CNBError::Kind::unavailable);
        const int invalid = int(CNBError::Kind::invalidData);
        // Redirects, a server error and no listener give unavailable for both clients; a refused,
        // oversized or endless body gives invalidData for the daily ticket but unavailable for the
        // year file.
        QTest::newRow("302") << 0 << unavailable << unavailable;
        QTest::newRow("301") << 1 << unavailable << unavailable;
        QTest::newRow("500") << 2 << unavailable << unavailable;
        QTest::newRow("refused body") << 3 << invalid << unavailable;
        QTest::newRow("body over the limit, announced") << 4 << invalid << unavailable;
        QTest::newRow("endless body") << 5 << invalid << unavailable;
        QTest::newRow("nobody listening") << 6 << unavailable << unavailable;
    }

    void failedAnswers()
    {
        QFETCH(int, kind);
        QFETCH(int, dailyError);
        QFETCH(int, yearError);
        // A long transfer limit: only the size check can end an endless body early,
        // and it fails as the reader would, not as a time-out.
        CNBTransportLimits limits;
        limits.transferTimeout = 60s;
        Harness h(limits);
        // A redirect target on the fake's own host, at the daily path.
        QUrl elsewhere = h.cnb.baseUrl();
        elsewhere.setPath(CNBTransport::dailyPath);
        switch (kind) {
        case 0: h.cnb.answerRedirect(elsewhere, 302); break;
        case 1: h.cnb.answerRedirect(elsewhere, 301); break;
        case 2: h.cnb.answerStatus(500, "Chyba"); break;
        case 3: h.cnb.answerBody("<html>Stránka nenalezena</html>"); break;
        // 2097153 is 2 × 1024 × 1024 + 1 bytes of newlines.
        case 4: h.cnb.answerBody(QByteArray(2097153, '\n')); break;
        case 5: h.cnb.answerEndlessBody(); break;
        case 6:
            // Port 1 on loopback: nothing listens there.
            h.daily = std::make_unique<CNBRateClient>(h.clock, QUrl(QStringLiteral("http://127.0.0.1:1")), limits);
            h.history = std::make_unique<CNBHistoryClient>(h.clock, QUrl(QStringLiteral("http://127.0.0.1:1")), limits);
            break;
        }
        const auto day = h.fetchDay(saturdayNoon);
        QCOMPARE(day.error, CNBError::Kind(dailyError));
        // Moves the clock on two seconds before the year call.
        h.clock.advance(2);
        const auto year = h.fetchYear(2024);
        QCOMPARE(year.error, CNBError::Kind(yearError));
        QVERIFY(h.cnb.requests().size() <= 2); // a redirect is never followed
        QVERIFY(!h.daily->transport().inFlight());
        QVERIFY(!h.history->transport().inFlight());
    }

    void yearsOutsideTheRangeSendNothing_data()
    {
        QTest::addColumn<int>("year");
        QTest::newRow("1990") << 1990;
        QTest::newRow("next year") << 2025;
    }

    void yearsOutsideTheRangeSendNothing()
    {
        QFETCH(int, year);
        Harness h;
        // A first year call succeeds, so previous() has a value to compare.
        QVERIFY(h.fetchYear(2024).value);
        // 1990 lies before the accepted years and 2025 after the clock's year; either is refused
        // as busy.
        const auto out = h.fetchYear(year);
        QCOMPARE(out.error, CNBError::Kind::busy);
        QCOMPARE(h.cnb.requests().size(), 1);
        QCOMPARE(h.clock.pendingSleepCount(), 0);
        // previous() still shows the first call, and no sleep is pending: the refused call neither
        // waited nor sent.
        QCOMPARE(h.history->transport().previous(), 1000.0);
    }

    void answersMustComeFromTheConfiguredHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("own");
        QTest::newRow("same") << "http://127.0.0.1:8766/a" << true;
        QTest::newRow("other port") << "http://127.0.0.1:8767/a" << false;
        QTest::newRow("other host") << "http://localhost:8766/a" << false;
        QTest::newRow("other scheme") << "https://127.0.0.1:8766/a" << false;
    }

    void answersMustComeFromTheConfiguredHost()
    {
        QFETCH(QString, url);
        QFETCH(bool, own);
        ManualClock clock;
        const CNBTransport transport(clock, QUrl(QStringLiteral("http://127.0.0.1:8766")));
        QCOMPARE(transport.isOwnOrigin(QUrl(url)), own);
    }

    void baseAddressSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accepted"); // empty: refused
        // https is taken as given; plain http only on loopback, with the trailing slash dropped;
        // user info and other schemes are refused.
        QTest::newRow("default") << "https://www.cnb.cz" << "https://www.cnb.cz";
        QTest::newRow("loopback http") << "http://127.0.0.1:8766/" << "http://127.0.0.1:8766";
        QTest::newRow("remote http") << "http://www.cnb.cz" << "";
        QTest::newRow("user info") << "https://a:b@www.cnb.cz" << "";
        QTest::newRow("ftp") << "ftp://127.0.0.1" << "";
    }

    void baseAddressSetting()
    {
        QFETCH(QString, text);
        QFETCH(QString, accepted);
        const auto url = CNBTransport::acceptedBaseUrl(text);
        QCOMPARE(url ? url->toString() : QString(), accepted);
    }

    void refusedBaseSendsNothing()
    {
        Harness h;
        // A plain-http remote base, the kind baseAddressSetting shows refused: the call fails as
        // unavailable and previous() stays empty, so nothing was sent.
        h.daily = std::make_unique<CNBRateClient>(h.clock, QUrl(QStringLiteral("http://example.com")), quickLimits());
        QCOMPARE(h.fetchDay(saturdayNoon).error, CNBError::Kind::unavailable);
        QVERIFY(!h.daily->transport().previous());
    }
};

// The tests need only the core event loop, so no GUI application is created.
QTEST_GUILESS_MAIN(CnbClientsTest)
#include "tst_cnb_clients.moc"
