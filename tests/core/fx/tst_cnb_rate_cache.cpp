/*
 * Tests CNBRateCache by running it against a scripted fetcher, a manual clock and a cache file in
 * a temporary folder, then checking its packets, check times, failures, progress counts and user
 * message. CnbRateCacheHarness writes an optional starting file before the cache is built, so
 * construction loads it. Its refresh() waits for the run and then for the worker writes to finish.
 * ScriptedFetching records each requested day key and can fail, delay, swap in an answer or run a
 * hook at a given call number. DiskText and the packetText/timeText helpers build cache files by
 * hand, so load checks can feed malformed or tricky JSON.
 */
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "foundation/json/json_reader.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "support/prague_times.h"
#include "support/temp_folder.h"
#include "support/worker_hold.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

// Turns a "yyyy-MM-dd" key into the Prague day instant that pragueDay gives, which the cache keys
// by.
Instant cnbRateCacheDay(const QString &key)
{
    return pragueDay(key);
}

// Turns "yyyy-MM-dd HH:mm" text into a Prague instant with pragueAt, for clock times, fetch times
// and check times.
Instant cnbRateCacheAt(const QString &text)
{
    return pragueAt(text);
}

QString pragueText(Instant t)
{
    // Minutes since Prague midnight, rounded to the nearest minute. For example, 13:10 is 47400 s,
    // which gives 790 minutes, printed as 13:10 from 790 / 60 and 790 % 60.
    const int minutes = int(std::lround(t.secondsSince(PragueCalendar::startOfDay(t)) / 60));
    return PragueCalendar::dayKey(t) + QStringLiteral(" %1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

CNBDailyRates ticket(const QString &requested, const QString &rateDate, Instant fetchedAt)
{
    // A ticket with one EUR row (amount 1, rate 25.285). Decimal::parse returns an optional and is
    // dereferenced here, so the literal must stay parseable.
    return CNBDailyRates{requested, rateDate, {CNBRate{QStringLiteral("EUR"), 1, *Decimal::parse(u"25.285")}}, fetchedAt};
}

// Expected user messages, compared verbatim with CNBRateCache::message(). Each constant's name
// matches the run outcome the tests drive: packets stored, checks skipped, the 40-ticket limit,
// stopped, fetch failed, unreadable file, save failed.
const QString storedText = QStringLiteral("Kurzy ČNB jsou uložené místně.");
const QString skippedText = QStringLiteral(
    "Používáš uložené kurzy. Opakované kontroly mají prodlevu; ověřené historické lístky znovu nestahujeme.");
const QString limitText = QStringLiteral("Načetli jsme 40 nových lístků. Pro zbývající dny znovu zvol Obnovit kurzy.");
const QString stoppedText = QStringLiteral("Načítání je zastavené. Už uložené kurzy zůstávají.");
const QString failedText =
    QStringLiteral("Kurzy ČNB teď nejsou dostupné. Použijeme ověřenou místní cache; chybějící kurz nedoplňujeme.");
const QString unreadableText =
    QStringLiteral("Místní cache ČNB není čitelná. Obnov kurzy; chybějící přepočty zůstanou prázdné.");
const QString saveFailedText = QStringLiteral("Cache ČNB se nepodařilo uložit. Kurzy jsou zatím jen v paměti.");

// Answers every day with its own ticket unless told otherwise.
class ScriptedFetching final : public CNBFetching {
public:
    // Holds the clock by reference, so the harness must keep the ManualClock alive as long as this
    // fetcher.
    explicit ScriptedFetching(ManualClock &clock) : m_clock(clock) {}

    // Day keys in call order. Its size before an append is the 0-based call number that failAt,
    // answerAt and onFetch use.
    QStringList asked;
    QHash<int, CNBError::Kind> failAt;       // call number → error
    QHash<int, CNBDailyRates> answerAt;      // call number → this ticket
    std::function<void(int)> onFetch;        // runs as the call starts
    double delay = 0;                        // manual-clock seconds each call takes

    // Records the key and runs onFetch before any delay, so a hook sees the cache's state at the
    // moment the fetch begins. A configured failure is raised only after the delay.
    QCoro::Task<CNBDailyRates> fetch(Instant date, CancellationToken cancel) override
    {
        const int call = int(asked.size());
        const QString key = PragueCalendar::dayKey(date);
        asked.append(key);
        if (onFetch)
            onFetch(call);
        // The delay passes only when the test advances the ManualClock. A false result from sleep
        // means the token was cancelled, and that becomes OperationCancelled, not a CNBError.
        if (delay > 0 && !co_await m_clock.sleep(delay, cancel))
            throw OperationCancelled();
        if (failAt.contains(call))
            throw CNBError(failAt.value(call));
        // By default the answer requests and is dated the asked day, fetched at the current manual
        // time, which the cache accepts as a valid ticket.
        co_return answerAt.value(call, ticket(key, key, m_clock.now()));
    }

private:
    ManualClock &m_clock;
};

// One cache file as the test writes it.
struct DiskText {
    // Defaults build the smallest file the loader accepts, {"packets":{},"attempts":{}}. failures
    // stays nullopt so the key can be left out entirely.
    DiskText(QStringList p = {}, QStringList a = {}, std::optional<QStringList> f = std::nullopt)
        : packets(std::move(p)), attempts(std::move(a)), failures(std::move(f))
    {
    }
    // Each entry is already a "key":{...} member, as made by packetText. json() only joins them
    // with commas inside braces.
    QStringList packets;  // "\"key\":{...}"
    QStringList attempts; // "\"key\":seconds"
    // nullopt omits the "failures" key, while an empty list writes "failures":{}. The load cases
    // need both forms.
    std::optional<QStringList> failures;

    QByteArray json() const
    {
        // Uses QString::arg with two strings in one call, so a '%' sequence inside a packet's text
        // is not substituted again.
        QString out = QStringLiteral("{\"packets\":{%1},\"attempts\":{%2}").arg(packets.join(u','), attempts.join(u','));
        if (failures)
            out += QStringLiteral(",\"failures\":{%1}").arg(failures->join(u','));
        return (out + QLatin1Char('}')).toUtf8();
    }
};

// Writes one packets member. fetchedAt is in seconds since the clock's reference, printed with
// three decimals.
QString packetText(const QString &key, const QString &requested, const QString &rateDate, const QString &rows,
                   double fetchedAt = 700000000)
{
    return QStringLiteral("\"%1\":{\"requestedDate\":\"%2\",\"rateDate\":\"%3\",\"rates\":[%4],\"fetchedAt\":%5}")
        .arg(key, requested, rateDate, rows)
        .arg(fetchedAt, 0, 'f', 3);
}

// Shorthand for a packet whose key is also its requested date, with the single EUR row and a real
// fetch instant.
QString packetText(const QString &key, const QString &rateDate, Instant fetchedAt)
{
    return packetText(key, key, rateDate, QStringLiteral("{\"code\":\"EUR\",\"amount\":1,\"rate\":25.285}"),
                      fetchedAt.secondsSinceReference());
}

// One "key":seconds member for attempts or failures, in the same three-decimal form as fetchedAt.
QString timeText(const QString &key, Instant t)
{
    return QStringLiteral("\"%1\":%2").arg(key).arg(t.secondsSinceReference(), 0, 'f', 3);
}

const QString euroRow = QStringLiteral("{\"code\":\"EUR\",\"amount\":1,\"rate\":25.285}");

// Members are built in declaration order, so the folder, clock and fetcher exist before the
// constructor body creates the cache that uses all three.
struct CnbRateCacheHarness {
    TempFolder folder;
    ManualClock clock;
    ScriptedFetching client{clock};
    std::unique_ptr<CNBRateCache> cache;

    // The file, when given, is written before the cache exists. The cache reads it during
    // construction, and the loadCheck cases depend on that.
    explicit CnbRateCacheHarness(Instant now, const std::optional<QByteArray> &file = std::nullopt) : clock(now)
    {
        if (file) {
            QDir().mkpath(QFileInfo(path()).path());
            writePlainFile(path(), *file);
        }
        cache = std::make_unique<CNBRateCache>(client, path(), clock);
    }
    // The folder layout under the temp folder. failedSaveKeepsTheStateInMemory blocks the save by
    // putting a file where the "Zorvik" folder should go.
    QString path() const { return folder.at(QStringLiteral("Zorvik/CNB/rates-v1.json")); }
    // The run, then the writes it left on a worker.
    void refresh(const QList<Instant> &dates, bool user = false, CancellationToken cancel = {})
    {
        // The run can return while its last write is still on a worker. Waiting for isSaving to
        // clear makes the file on disk match memory before the test reads it.
        QCoro::waitFor(cache->refresh(dates, user, cancel));
        QVERIFY(QTest::qWaitFor([this] { return !cache->isSaving(); }));
    }
    // Reads the file as it is now. A missing file or JSON that does not parse gives an empty
    // object rather than failing.
    JsonObject stored() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return parseJson(f.readAll()).value_or(JsonValue()).toObject();
    }
};

// count consecutive Prague days from first. For example, ("2024-06-03", 5) gives 3 to 7 June.
QList<Instant> pastDays(const QString &first, int count)
{
    QList<Instant> out;
    for (int i = 0; i < count; ++i)
        out << PragueCalendar::addingDays(cnbRateCacheDay(first), i);
    return out;
}

} // namespace

// Each slot builds its own harness, so no cache, file or clock state carries from one test to the
// next.
class CnbRateCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows marked unreadable break the file's shape: a missing object, broken JSON, attempts not
    // an object, or a row amount given as text. Those rows discard the whole cache and set the
    // message. Every other row only drops the bad packets and loads the rest with no message.
    void loadCheck_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("unreadable");

        // The attempt member reused by most rows. loadCheck finds it in the file text by its
        // leading characters.
        const QString a = QStringLiteral("\"2024-03-01\":700000000");
        QTest::newRow("empty object") << QByteArray("{}") << QStringList() << true;
        QTest::newRow("not JSON") << QByteArray("{\"packets\":") << QStringList() << true;
        QTest::newRow("attempts of the wrong type") << QByteArray("{\"packets\":{},\"attempts\":[]}") << QStringList() << true;
        QTest::newRow("amount as text")
            << DiskText({packetText("2024-03-01", "2024-03-01", "2024-03-01", "{\"code\":\"EUR\",\"amount\":\"1\",\"rate\":1}")}, {a}).json()
            << QStringList() << true;
        QTest::newRow("without failures")
            << DiskText({packetText("2024-03-01", "2024-03-01", "2024-03-01", euroRow)}, {a}).json()
            << QStringList{"2024-03-01"} << false;
        QTest::newRow("failures null")
            << QByteArray("{\"packets\":{},\"attempts\":{},\"failures\":null}") << QStringList() << false;
        // The entry under 2024-03-03 names 2024-03-04 as its requested date, so it is dropped
        // while the matching 2024-03-01 entry loads.
        QTest::newRow("key differs from requestedDate")
            << DiskText({packetText("2024-03-03", "2024-03-04", "2024-03-01", euroRow),
                         packetText("2024-03-01", "2024-03-01", "2024-03-01", euroRow)}, {a}, QStringList()).json()
            << QStringList{"2024-03-01"} << false;
        QTest::newRow("rateDate after key")
            << DiskText({packetText("2024-03-03", "2024-03-03", "2024-03-04", euroRow)}, {a}).json() << QStringList() << false;
        QTest::newRow("30 February")
            << DiskText({packetText("2024-02-30", "2024-02-30", "2024-02-28", euroRow)}, {a}).json() << QStringList() << false;
        QTest::newRow("rateDate not canonical")
            << DiskText({packetText("2024-03-03", "2024-03-03", "2024-3-01", euroRow)}, {a}).json() << QStringList() << false;
        QTest::newRow("amount 0")
            << DiskText({packetText("2024-03-03", "2024-03-03", "2024-03-01", "{\"code\":\"EUR\",\"amount\":0,\"rate\":25}")}, {a}).json()
            << QStringList() << false;
        QTest::newRow("rate 0")
            << DiskText({packetText("2024-03-03", "2024-03-03", "2024-03-01", "{\"code\":\"EUR\",\"amount\":1,\"rate\":0}")}, {a}).json()
            << QStringList() << false;
        // An empty rates array still counts as a packet, so a day with no rows stays cached.
        QTest::newRow("no rows is fine")
            << DiskText({packetText("2024-03-03", "2024-03-03", "2024-03-01", "")}, {a}).json()
            << QStringList{"2024-03-03"} << false;
        // The loader accepts a lower-case code and a large amount. Only the shape and positive
        // numbers are checked at load.
        QTest::newRow("lower-case code is not checked here")
            << DiskText({packetText("2024-03-03", "2024-03-03", "2024-03-01", "{\"code\":\"eur\",\"amount\":5000000,\"rate\":1}")}, {a}).json()
            << QStringList{"2024-03-03"} << false;
    }

    void loadCheck()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, keys);
        QFETCH(bool, unreadable);
        // The clock is set later than every date in the rows, so no packet is rejected for lying
        // in the future.
        CnbRateCacheHarness h(cnbRateCacheAt("2024-03-05 10:00"), file);
        QCOMPARE(h.cache->packets().keys(), keys);
        QCOMPARE(h.cache->message(), unreadable ? std::optional(unreadableText) : std::nullopt);
        // Attempts are taken as they are, also for a dropped packet; the file is left alone.
        QCOMPARE(h.cache->lastCheck(cnbRateCacheDay("2024-03-01")).has_value(), !unreadable && file.contains("\"2024-03-01\":7"));
        QFile f(h.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Loading must not rewrite the file, including when it was rejected as unreadable.
        QCOMPARE(f.readAll(), file);
    }

    void noFileMeansAnEmptyCacheWithoutMessage()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-03-05 10:00"));
        QVERIFY(h.cache->packets().isEmpty());
        QVERIFY(!h.cache->message());
        ManualClock clock;
        ScriptedFetching client(clock);
        // With no path the cache keeps everything in memory. A refresh still stores the ticket and
        // reports the stored message without touching a disk.
        CNBRateCache memoryOnly(client, std::nullopt, clock);
        QCoro::waitFor(memoryOnly.refresh({cnbRateCacheDay("1970-01-01")}, false));
        QCOMPARE(memoryOnly.packets().size(), 1);
        QCOMPARE(memoryOnly.message(), std::optional(storedText));
    }

    void packetForADay()
    {
        const Instant fetched = cnbRateCacheAt("2024-06-08 10:00");
        // Saturday's entry holds Friday's ticket.
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 10:00"),
                  DiskText({packetText("2024-06-08", "2024-06-07", fetched)}, {timeText("2024-06-08", fetched)}).json());
        // Only the Saturday entry exists, yet asking for Friday returns a packet rebased to
        // Friday, because that entry's rateDate is Friday.
        const auto friday = h.cache->packet(cnbRateCacheDay("2024-06-07"));
        QVERIFY(friday);
        QCOMPARE(friday->requestedDate, QStringLiteral("2024-06-07"));
        QCOMPARE(friday->rateDate, QStringLiteral("2024-06-07"));
        QCOMPARE(friday->fetchedAt, fetched);
        // The Saturday lookup keeps its own requested date even though the rates are Friday's.
        QCOMPARE(h.cache->packet(cnbRateCacheDay("2024-06-08"))->requestedDate, QStringLiteral("2024-06-08"));
        QVERIFY(!h.cache->packet(cnbRateCacheDay("2024-06-09")));

        // Friday's own entry does not serve the Saturday.
        CnbRateCacheHarness fridayOnly(cnbRateCacheAt("2024-06-10 10:00"),
                           DiskText({packetText("2024-06-07", "2024-06-07", fetched)}, {}).json());
        // An entry serves a later day only when it is stored under that later day. An earlier
        // entry is never carried forward.
        QVERIFY(!fridayOnly.cache->packet(cnbRateCacheDay("2024-06-08")));
    }

    void latestGoesByRequestedDay()
    {
        const Instant f = cnbRateCacheAt("2024-06-10 10:00");
        // Entries are under 7, 10 and 12 June. The one under the 10th carries Friday's rates, so
        // latest() must choose by key, not by rateDate.
        const QByteArray file = DiskText({packetText("2024-06-07", "2024-06-07", f), packetText("2024-06-10", "2024-06-07", f),
                                          packetText("2024-06-12", "2024-06-12", f)}, {}).json();
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 10:00"), file);
        // At 10 June the 12 June entry is in the future and is passed over.
        QCOMPARE(h.cache->latest()->requestedDate, QStringLiteral("2024-06-10"));
        h.clock.setNow(cnbRateCacheAt("2024-06-09 23:59"));
        // One minute before 10 June begins, the newest eligible key is 7 June. Before that date
        // nothing is eligible and latest() is empty.
        QCOMPARE(h.cache->latest()->requestedDate, QStringLiteral("2024-06-07"));
        h.clock.setNow(cnbRateCacheAt("2024-06-06 12:00"));
        QVERIFY(!h.cache->latest());
    }

    void savedFileReadsBack()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // Rates published on Friday the 7th answer the request for Saturday the 8th. A second, JPY
        // row for amount 100 checks that several rows and decimals survive the round trip.
        h.client.answerAt[0] = ticket(QStringLiteral("2024-06-08"), QStringLiteral("2024-06-07"), cnbRateCacheAt("2024-06-10 16:00"));
        h.client.answerAt[0].rates.append(CNBRate{QStringLiteral("JPY"), 100, *Decimal::parse(u"14.9870")});
        h.refresh({cnbRateCacheDay("2024-06-08")});
        // The saved file is readable and writable only by its owner.
        QCOMPARE(fileMode(h.path()), 0600);
        ScriptedFetching other(h.clock);
        const CNBRateCache reloaded(other, h.path(), h.clock);
        QCOMPARE(reloaded.packets(), h.cache->packets());
        QCOMPARE(reloaded.lastCheck(cnbRateCacheDay("2024-06-08")), h.cache->lastCheck(cnbRateCacheDay("2024-06-08")));
        QVERIFY(!reloaded.message());
        // A failures member is written even when no day has failed, so every saved file has all
        // three members.
        QVERIFY(h.stored().contains(u"failures"));
    }

    // A cache of years runs to megabytes: its writes go to a worker, the run fetching
    // only once its check is on the disk, and the main thread never waits for the disk.
    void theFileIsWrittenOnAWorker()
    {
        // Nothing is cached yet, so the run has one day to check and save.
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // While hold is in place the save cannot finish. The asserts below show the run is loading
        // and saving, with no file on disk and no fetch begun.
        PoolHold hold;
        auto running = h.cache->refresh({cnbRateCacheDay("2024-06-07")}, false);
        QVERIFY(h.cache->isLoading());
        QVERIFY(h.cache->isSaving());
        QVERIFY(!QFile::exists(h.path()));
        QVERIFY(h.client.asked.isEmpty());
        // Releasing hold lets the check reach the disk, and only then does the fetch for 7 June go
        // out.
        hold.letGo();
        QCoro::waitFor(running);
        QVERIFY(QTest::qWaitFor([&h] { return !h.cache->isSaving(); }));
        QCOMPARE(h.client.asked, QStringList{"2024-06-07"});
        QCOMPARE(h.stored().object(u"packets")->size(), 1);
        QCOMPARE(h.stored().object(u"attempts")->size(), 1);
        QCOMPARE(h.cache->message(), std::optional(storedText));
    }

    void failedSaveKeepsTheStateInMemory()
    {
        // Nothing exists under the temp folder yet, so the blocking file below is the only
        // obstacle to the save.
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // A file where the folder should be: no one, root included, can create it.
        QVERIFY(writePlainFile(h.folder.at(QStringLiteral("Zorvik")), "x"));
        h.refresh({cnbRateCacheDay("2024-06-07")});
        QCOMPARE(h.cache->message(), std::optional(saveFailedText));
        QCOMPARE(h.cache->packets().keys(), QStringList{"2024-06-07"});
        // The ticket and its check time stay in memory even though nothing reached the disk.
        QVERIFY(h.cache->lastCheck(cnbRateCacheDay("2024-06-07")));

        QVERIFY(QFile::remove(h.folder.at(QStringLiteral("Zorvik"))));
        // With the blocker gone, the next save writes the whole state in memory. The file ends up
        // with both days, including the one whose first save failed.
        h.refresh({cnbRateCacheDay("2024-06-06")});
        QCOMPARE(h.cache->message(), std::optional(storedText));
        const JsonObject stored = h.stored();
        QCOMPARE(stored.object(u"packets")->size(), 2);
        QCOMPARE(stored.object(u"attempts")->size(), 2);
    }

    // A link planted in place of the cache never carries the rates into the file it
    // points at.
    void aLinkInPlaceOfTheFileIsNeverWrittenThrough()
    {
        // The symlink is made by hand at the cache path before any save.
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        const QString notes = h.folder.at(QStringLiteral("notes.txt"));
        QVERIFY(writePlainFile(notes, "the user's own notes"));
        QVERIFY(QDir().mkpath(QFileInfo(h.path()).path()));
        QVERIFY(QFile::link(notes, h.path()));
        h.refresh({cnbRateCacheDay("2024-06-07")});
        // Writing over the link is refused and reported as a failed save. The fetched rates remain
        // in memory.
        QCOMPARE(h.cache->message(), std::optional(saveFailedText));
        QCOMPARE(h.cache->packets().keys(), QStringList{"2024-06-07"});
        QFile f(notes);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the user's own notes"));
        // The link itself is left in place and still points at the notes.
        QCOMPARE(QFileInfo(h.path()).symLinkTarget(), notes);
    }

    // Each row gives the clock time, the day asked about, its last check, the stored rateDate and
    // fetch time (empty means none), and whether the user asked. The expected column holds the due
    // time the cache should report.
    void nextRefresh_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("dayKey");
        QTest::addColumn<QString>("last");       // empty: never checked
        QTest::addColumn<QString>("rateDate");   // of the stored entry; empty: none
        QTest::addColumn<QString>("fetchedAt");
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("expected");   // "never", "at once" or a Prague time

        // 10 June 2024 is a Monday.
        QTest::newRow("Monday 10:00, checked 09:00") << "2024-06-10 10:00" << "2024-06-10" << "2024-06-10 09:00"
                                                     << "2024-06-07" << "2024-06-10 09:00" << false << "2024-06-10 13:00";
        // A check at 13:00 moves the due time to 14:35.
        QTest::newRow("Monday 13:10, checked 13:00") << "2024-06-10 13:10" << "2024-06-10" << "2024-06-10 13:00"
                                                     << "2024-06-07" << "2024-06-10 13:00" << false << "2024-06-10 14:35";
        // Still only Friday's rates after a check at 14:40, so the due time is 15:10.
        QTest::newRow("Monday 14:50, checked 14:40, Friday's ticket")
            << "2024-06-10 14:50" << "2024-06-10" << "2024-06-10 14:40" << "2024-06-07" << "2024-06-10 14:40" << false
            << "2024-06-10 15:10";
        // Once Monday's own ticket is held, a check at 15:10 is not due again until 19:10.
        QTest::newRow("Monday 15:20, checked 15:10, today's ticket")
            << "2024-06-10 15:20" << "2024-06-10" << "2024-06-10 15:10" << "2024-06-10" << "2024-06-10 15:10" << false
            << "2024-06-10 19:10";
        QTest::newRow("Saturday, checked 09:00") << "2024-06-08 10:00" << "2024-06-08" << "2024-06-08 09:00"
                                                 << "2024-06-07" << "2024-06-08 09:00" << false << "2024-06-08 13:00";
        QTest::newRow("never checked") << "2024-06-10 10:00" << "2024-06-10" << "" << "" << "" << false << "at once";
        // A last check later than the current clock counts as never checked.
        QTest::newRow("clock set back") << "2024-06-10 10:00" << "2024-06-10" << "2024-06-10 12:00" << "2024-06-07"
                                        << "2024-06-10 12:00" << false << "at once";
        QTest::newRow("future day") << "2024-06-10 10:00" << "2024-06-11" << "" << "" << "" << true << "never";
        // Checked at 09:59 by the user, the day is due at 10:00, which is the current clock time.
        QTest::newRow("by the user, 30 s ago") << "2024-06-10 10:00" << "2024-06-10" << "2024-06-10 09:59"
                                               << "2024-06-07" << "2024-06-10 09:59" << true << "2024-06-10 10:00";
        QTest::newRow("past day, fetched that morning")
            << "2024-06-11 10:00" << "2024-06-10" << "2024-06-10 09:00" << "2024-06-07" << "2024-06-10 09:00" << false
            << "2024-06-10 13:00";
        // A past day checked on a later day with only an earlier ticket is never due again.
        QTest::newRow("past day, fetched on a later day")
            << "2024-06-12 10:00" << "2024-06-10" << "2024-06-11 09:00" << "2024-06-07" << "2024-06-11 09:00" << false
            << "never";
        QTest::newRow("past day with its own ticket") << "2024-06-11 10:00" << "2024-06-10" << "2024-06-10 15:00"
                                                      << "2024-06-10" << "2024-06-10 15:00" << true << "never";
        // A past day with no ticket, checked at 15:00, is due at 19:00.
        QTest::newRow("past day, no ticket") << "2024-06-11 10:00" << "2024-06-10" << "2024-06-10 15:00" << "" << ""
                                             << false << "2024-06-10 19:00";
    }

    void nextRefresh()
    {
        QFETCH(QString, now);
        QFETCH(QString, dayKey);
        QFETCH(QString, last);
        QFETCH(QString, rateDate);
        QFETCH(QString, fetchedAt);
        QFETCH(bool, user);
        QFETCH(QString, expected);
        DiskText disk;
        // The packet and attempt are stored under the same key, so both describe the day under
        // test.
        if (!rateDate.isEmpty())
            disk.packets << packetText(dayKey, rateDate, cnbRateCacheAt(fetchedAt));
        if (!last.isEmpty())
            disk.attempts << timeText(dayKey, cnbRateCacheAt(last));
        CnbRateCacheHarness h(cnbRateCacheAt(now), disk.json());
        // Asks two hours into the day, which shows that any instant in a day is treated as that
        // day.
        const std::optional<Instant> due = h.cache->nextRefresh(cnbRateCacheDay(dayKey).addingSeconds(7200), user);
        // distantPast() marks a day as due at once, and an empty result means never. Any other
        // value is shown as a Prague time to match the expected column.
        const QString got = !due ? QStringLiteral("never")
                            : *due == CNBRateCache::distantPast() ? QStringLiteral("at once")
                                                                  : pragueText(*due);
        QCOMPARE(got, expected);
    }

    void emptyRun()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 10:00"));
        // The spy is attached before the run so it sees isLoading both rise and fall.
        QSignalSpy loading(h.cache.get(), &CNBRateCache::isLoadingChanged);
        h.refresh({});
        QCOMPARE(h.cache->total(), 0);
        QCOMPARE(h.cache->completed(), 0);
        QCOMPARE(h.cache->message(), std::optional(storedText));
        // Even an empty run raises and then lowers isLoading, which emits twice, and it reports
        // the stored message.
        QCOMPARE(loading.size(), 2);
        QVERIFY(!h.cache->isLoading());
    }

    void oneDayThriceIsOneDay()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        QList<CNBDailyRates> told;
        h.cache->setDidRefresh([&told](const CNBDailyRates &t) { told.append(t); });
        // Three instants within 7 June fold into one day. That day is counted, fetched and
        // reported once.
        h.refresh({cnbRateCacheAt("2024-06-07 00:00"), cnbRateCacheAt("2024-06-07 12:00"), cnbRateCacheAt("2024-06-07 23:59")});
        QCOMPARE(h.cache->total(), 1);
        QCOMPARE(h.cache->completed(), 1);
        QCOMPARE(h.client.asked, QStringList{"2024-06-07"});
        QCOMPARE(told.size(), 1);
        // The hook receives the same ticket the cache stored under the day key.
        QCOMPARE(told.first(), h.cache->packets().value(QStringLiteral("2024-06-07")));
        QCOMPARE(h.cache->message(), std::optional(storedText));
    }

    void futureDayIsSkipped()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // 11 June is after the clock's day, so it is never due.
        h.refresh({cnbRateCacheAt("2024-06-11 09:00")});
        QVERIFY(h.client.asked.isEmpty());
        // A skipped day still counts as completed. With nothing new, no file is written.
        QCOMPARE(h.cache->completed(), 1);
        QCOMPARE(h.cache->message(), std::optional(skippedText));
        QVERIFY(!QFile::exists(h.path()));
    }

    void userRefreshTooSoonIsSkipped()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        h.refresh({cnbRateCacheAt("2024-06-10 16:00")}, true);
        // A second user refresh 30 seconds later is too soon for the same day, so only one fetch
        // is made.
        h.clock.advance(30);
        h.refresh({cnbRateCacheAt("2024-06-10 16:00")}, true);
        QCOMPARE(h.client.asked.size(), 1);
        QCOMPARE(h.cache->message(), std::optional(skippedText));
    }

    void fortyTicketsPerRun()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // Fifty past days from 1 March, more than one run may fetch.
        const QList<Instant> days = pastDays(QStringLiteral("2024-03-01"), 50);
        h.refresh(days);
        // The run stops fetching after 40 tickets. total still counts all 50 days.
        QCOMPARE(h.client.asked.size(), 40);
        QCOMPARE(h.cache->completed(), 40);
        QCOMPARE(h.cache->total(), 50);
        QCOMPARE(h.cache->message(), std::optional(limitText));

        // Five seconds later the first 40 days hold their own tickets and are not fetched again.
        h.clock.advance(5);
        h.refresh(days);
        QCOMPARE(h.client.asked.size(), 50);
        // The ten new fetches are the last ten keys in the sorted packets, so the run went through
        // the days in date order.
        QCOMPARE(h.client.asked.mid(40), QStringList(h.cache->packets().keys().mid(40)));
        QCOMPARE(h.cache->completed(), 50);
        QCOMPARE(h.cache->message(), std::optional(skippedText));
    }

    void stopDuringTheThirdFetch()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // Call number 2 is the third fetch. Stopping set while that fetch is running lets it
        // finish and be stored, but no further fetch starts.
        h.client.onFetch = [&h](int call) {
            if (call == 2)
                h.cache->setStopping(true);
        };
        h.refresh(pastDays(QStringLiteral("2024-06-01"), 5));
        QCOMPARE(h.client.asked.size(), 3);
        QCOMPARE(h.cache->packets().size(), 3);
        QCOMPARE(h.cache->message(), std::optional(stoppedText));
        // The stopping flag is cleared once the run ends.
        QVERIFY(!h.cache->isStopping());
        QVERIFY(!h.cache->isLoading());
    }

    void failureOnTheSecondOfFive()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // Call number 1, the fetch for 4 June, fails as unavailable.
        h.client.failAt[1] = CNBError::Kind::unavailable;
        // The check is on the disk before the fetch starts.
        QStringList savedBeforeFetch;
        // Each fetch adds the attempt keys on disk at its start. The first sees 3 June, the second
        // sees 3 and 4 June, so each check is saved before its fetch.
        h.client.onFetch = [&](int) {
            const JsonObject attempts = h.stored().object(u"attempts").value();
            for (const JsonMember &m : attempts)
                savedBeforeFetch << m.key;
        };
        const QList<Instant> days = pastDays(QStringLiteral("2024-06-03"), 5);
        h.refresh(days);
        // The failure ends the run, and the three remaining days are not asked for.
        QCOMPARE(h.client.asked, (QStringList{"2024-06-03", "2024-06-04"}));
        QCOMPARE(savedBeforeFetch, (QStringList{"2024-06-03", "2024-06-03", "2024-06-04"}));
        QCOMPARE(h.cache->packets().keys(), QStringList{"2024-06-03"});
        QVERIFY(h.cache->failedCheck(days[1]));
        // A day the run never reached has no check recorded.
        QVERIFY(!h.cache->lastCheck(days[2]));
        QCOMPARE(h.cache->completed(), 1);
        QCOMPARE(h.cache->message(), std::optional(failedText));
        QVERIFY(h.stored().object(u"failures")->contains(u"2024-06-04"));

        // A later run that stores the day clears its failure.
        h.clock.advance(5 * 3600);
        h.refresh(days);
        // Storing the day removes its failure mark.
        QVERIFY(!h.cache->failedCheck(days[1]));
        QCOMPARE(h.cache->packets().size(), 5);
    }

    void ticketForAnotherDayIsAFailure_data()
    {
        // The fetcher answers 7 June with this requested date and rateDate. Only a ticket for the
        // same requested day, with rates dated no later than it, is stored.
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("rateDate");
        QTest::addColumn<bool>("stored");
        QTest::newRow("own day") << "2024-06-07" << "2024-06-07" << true;
        QTest::newRow("earlier ticket") << "2024-06-07" << "2024-06-05" << true;
        QTest::newRow("other requested day") << "2024-06-06" << "2024-06-06" << false;
        QTest::newRow("ticket from the future") << "2024-06-07" << "2024-06-08" << false;
    }

    // A rejected ticket is recorded as a failed check and gives the failure message, just like a
    // fetch error.
    void ticketForAnotherDayIsAFailure()
    {
        QFETCH(QString, requested);
        QFETCH(QString, rateDate);
        QFETCH(bool, stored);
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        h.client.answerAt[0] = ticket(requested, rateDate, h.clock.now());
        h.refresh({cnbRateCacheDay("2024-06-07")});
        QCOMPARE(h.cache->packets().contains(QStringLiteral("2024-06-07")), stored);
        QCOMPARE(h.cache->failedCheck(cnbRateCacheDay("2024-06-07")), !stored);
        QCOMPARE(h.cache->message(), std::optional(stored ? storedText : failedText));
    }

    void callDuringARunReturnsAtOnce()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        // The one-second delay keeps the first fetch open until the test advances the clock.
        h.client.delay = 1;
        auto running = h.cache->refresh({cnbRateCacheDay("2024-06-07")}, false);
        QVERIFY(h.cache->isLoading());
        QVERIFY(running.isReady() == false);
        // While a run is active, a second refresh, even from the user, returns a finished task
        // without adding days. total stays 1 and 6 June is never asked for.
        auto second = h.cache->refresh({cnbRateCacheDay("2024-06-06")}, true);
        QVERIFY(second.isReady());
        QCOMPARE(h.cache->total(), 1);
        // The fetch starts once the check is on the disk.
        QVERIFY(QTest::qWaitFor([&h] { return !h.client.asked.isEmpty(); }));
        // Advancing by the delay ends the fetch's sleep, so the run can finish.
        h.clock.advance(1);
        QCoro::waitFor(running);
        QCOMPARE(h.client.asked, QStringList{"2024-06-07"});
        QVERIFY(!h.cache->isLoading());
    }

    void cancellationEndsTheRunQuietly()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        h.client.delay = 1;
        CancellationSource source;
        // Cancelling right after the start interrupts the first fetch during its delay.
        auto running = h.cache->refresh(pastDays(QStringLiteral("2024-06-03"), 3), false, source.token());
        source.cancel();
        QCoro::waitFor(running);
        // Cancellation leaves no failure mark, but the check saved before the fetch remains. The
        // message is the stored one, not the failure text.
        QCOMPARE(h.client.asked.size(), 1);
        QVERIFY(!h.cache->failedCheck(cnbRateCacheDay("2024-06-03")));
        QVERIFY(h.cache->lastCheck(cnbRateCacheDay("2024-06-03")));
        QCOMPARE(h.cache->message(), std::optional(storedText));
        QVERIFY(!h.cache->isLoading());
    }

    void notifiesOnlyOnRealChanges()
    {
        CnbRateCacheHarness h(cnbRateCacheAt("2024-06-10 16:00"));
        QSignalSpy stopping(h.cache.get(), &CNBRateCache::isStoppingChanged);
        // Setting stopping to its current false value emits nothing. Setting true twice emits
        // once.
        h.cache->setStopping(false);
        QCOMPARE(stopping.size(), 0);
        h.cache->setStopping(true);
        h.cache->setStopping(true);
        QCOMPARE(stopping.size(), 1);
        QSignalSpy hook(h.cache.get(), &CNBRateCache::didRefreshChanged);
        // Assigning the hook emits didRefreshChanged once, even when the new hook is empty.
        h.cache->setDidRefresh({});
        QCOMPARE(hook.size(), 1);
    }
};

// Runs the tests without a GUI, under the Qt event loop that qWaitFor and the coroutines need.
QTEST_GUILESS_MAIN(CnbRateCacheTest)
#include "tst_cnb_rate_cache.moc"
