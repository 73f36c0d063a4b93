// The synchronisation run for real: the service, the bank client over loopback to the
// fake bank, the request gate, the history store in a file, the account registry in a
// file and the keychain in memory, wired as the application wires them. The slots run
// in order and each one continues from the state the previous one left.
#include "platform/file_account_registry_storage.h"
#include "core/accounts/history_import_period.h"
#include "core/accounts/sqlite_sync_history_store.h"
#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_api_client.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_request_gate.h"
#include "core/bank/vur_secret.h"
#include "core/history/keychain_bookmark_storage.h"
#include "core/history/vur_history_store.h"
#include "core/kit/undo_manager.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/memory_secret_store.h"
#include "platform/memory_settings_store.h"
#include "support/transaction_ids.h"
#include "support/fake_vur_bank.h"
#include "support/run_sync.h"
#include "support/temp_folder.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

using namespace zorvik;
using namespace std::chrono_literals;

namespace {

// 64 ASCII letters and digits each, unlike each other.
const QString tokenA = QStringLiteral("q7Wm2Kx9Rt4LpZ8vN3bYc6Hd1Fs5Gj0Ta8Ue2Vi4Xo6Pk9Lr3Mw7Nz1Qy5Bh2Cg8");
const QString tokenB = QStringLiteral("R4nT8wQ2zX6cV1bN9mK3jH7gF5dS0aP4oI8uY2tR6eW1qL5kJ9hG3fD7sA0zX4cV");

// Builds an instant as the start of the given Prague day plus whole hours counted in seconds; the
// optional from dayStart is dereferenced unchecked, so the date must exist. For the clocks below,
// hour 10 gives ten o'clock on the start day.
Instant pragueTime(int year, int month, int day, int hour)
{
    return PragueCalendar::dayStart(year, month, day)->addingSeconds(3600.0 * hour);
}

// The Prague calendar date of an instant; the bank is given this date as its today, so its
// generated movements end on the day the service treats as today.
QDate pragueDateOf(Instant t)
{
    const PragueDateFields f = PragueCalendar::fields(t);
    return QDate(f.year, f.month, f.day);
}

Instant dayStart(QDate day)
{
    return *PragueCalendar::dayStart(day.year(), day.month(), day.day());
}

// The ids of the movements the fake bank generates for the token on [from, to].
QStringList generatedIDs(const FakeVurBank &bank, const QString &token, QDate from, QDate to)
{
    // Asks the fake bank for the statement it would answer for this token and range, then reads
    // each row's column22 value as the movement id.
    const QByteArray json = bank.statementJson(token, from, to, std::nullopt);
    const QJsonObject statement = QJsonDocument::fromJson(json).object().value("accountStatement").toObject();
    QStringList ids;
    const QJsonArray rows = statement.value("transactionList").toObject().value("transaction").toArray();
    for (const QJsonValue &row : rows)
        ids.append(QString::number(qint64(row.toObject().value("column22").toObject().value("value").toDouble())));
    // Sorted so the list compares equal with sortedTransactionIDs of what the service or the store
    // holds.
    ids.sort();
    return ids;
}

// Paths of the requests from index from onward, in the order they were made. The slots pass the
// count taken before a run, so only that run's requests are compared. An index at or past the end
// gives an empty list.
QByteArrayList pathsOf(const QList<FakeVurBank::Request> &requests, qsizetype from)
{
    QByteArrayList paths;
    for (qsizetype i = from; i < requests.size(); ++i)
        paths.append(requests.at(i).path);
    return paths;
}

// The periods request path: the token, then the start date and the end date, separated by slashes
// and ending in transactions.json.
QByteArray periodsPath(const QString &token, const char *from, const char *to)
{
    return "/v1/rest/periods/" + token.toLatin1() + '/' + from + '/' + to + "/transactions.json";
}

// Every maximal run of ASCII letters and digits of at least 64 bytes.
QByteArrayList longAlnumRuns(const QByteArray &bytes)
{
    QByteArrayList runs;
    qsizetype start = -1;
    // The loop goes one step past the end and treats that position as a NUL, so a run that reaches
    // the last byte is still closed and checked. Example: 70 letters followed by ':' give one run
    // of 70, while 63 letters give none.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const char c = i < bytes.size() ? bytes.at(i) : '\0';
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum && start < 0)
            start = i;
        if (!alnum && start >= 0) {
            if (i - start >= 64)
                runs.append(bytes.mid(start, i - start));
            start = -1;
        }
    }
    return runs;
}

// Encodes each UTF-16 code unit as two bytes in the chosen order, with no byte-order mark. For the
// ASCII tokens, 'q' becomes q then 0 in little-endian and 0 then q in big-endian, which lets the
// scan find a token stored as UTF-16 text.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
        out.append(bigEndian ? high : low);
        out.append(bigEndian ? low : high);
    }
    return out;
}

} // namespace

// Holds the whole wired setup as members so that each slot continues from the state of the one
// before. Only initTestCase creates the shared parts. The slots that change the fake bank's
// answers call bank.reset at their end, so the next slot starts from normal answers.
class SyncEndToEndTest : public QObject {
    Q_OBJECT

    TempFolder folder;
    // In-memory keychain shared by the registry's token storage and the bookmark storages; the
    // slots also read bindings from it directly.
    MemorySecretStore secrets;
    MemorySettingsStore preferences;
    // Starts at ten o'clock Prague time. The slots advance it to move to the next day or to get
    // past a throttle or a gate wait.
    ManualClock clock{pragueTime(2026, 6, 14, 10), 1000};
    ManualClock continuousClock{pragueTime(2026, 6, 14, 10), 1000}; // never advanced
    FakeVurBank bank;
    // Created in initTestCase in dependency order: the client is built from the gate.
    std::unique_ptr<VurRequestGate> gate;
    std::unique_ptr<VurAPIClient> client;
    std::unique_ptr<VurAccountRegistry> registry;
    // Shared because makeService's history factory wraps this same store in a new
    // SqliteSyncHistoryStore on each call, and the slots also read the store directly.
    std::shared_ptr<VurHistoryStore> store;
    std::unique_ptr<VurSyncService> service;
    // Set by the slots that add the accounts.
    QUuid accountA, accountB;
    QDate firstDay; // the first day of the ordinary downloads so far

    // Throws missingAccount when nothing is selected, so validation and binding fail instead of
    // writing to no account.
    QUuid activeID() const
    {
        const auto active = registry->active();
        if (!active)
            throw VurAccountError::missingAccount();
        return active->id;
    }

    // Every dependency reads the registry when it is called, not when the service is made.
    // Selecting another account and calling activateAccount therefore switches token, account and
    // bookmark without a new service.
    std::unique_ptr<VurSyncService> makeService()
    {
        VurSyncService::Dependencies d;
        d.client = client.get();
        d.clock = &clock;
        d.continuousClock = &continuousClock;
        d.preferences = &preferences;
        d.loadToken = [this]() -> std::optional<QString> {
            const auto active = registry->active();
            return active ? registry->loadToken(active->id) : std::nullopt;
        };
        d.makeHistory = [this]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            return std::make_unique<SqliteSyncHistoryStore>(store);
        };
        d.activeAccount = [this] { return registry->active(); };
        // With no active account the bookmark lives in memory only; otherwise it is kept in the
        // keychain under the account id, where the tests read it back.
        d.activeBookmark = [this]() -> std::shared_ptr<VurBookmarkStorage> {
            const auto active = registry->active();
            if (!active)
                return std::make_shared<MemoryVurBookmarkStorage>();
            return std::make_shared<KeychainBookmarkStorage>(secrets, active->id);
        };
        d.validateAccount = [this](const VurAccount &info) { registry->validateBinding(activeID(), info); };
        d.onSyncedAccount = [this](const VurAccount &info, std::optional<Instant> at) {
            registry->bind(activeID(), info, at);
        };
        d.onClearHistory = [this] { registry->clearLastSyncDates(); };
        // The bank account numbers of every registry account that has been bound; accounts not yet
        // bound have no vurAccountID and are left out.
        d.transferAccounts = [this] {
            QStringList numbers;
            for (const LocalVurAccount &a : registry->accounts())
                if (a.vurAccountID)
                    numbers.append(*a.vurAccountID);
            return numbers;
        };
        return std::make_unique<VurSyncService>(std::move(d));
    }

    // Number of requests the fake bank has seen so far; taken before a run as the starting index
    // for pathsOf.
    qsizetype requestCount() const { return bank.requests().size(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Both tokens must be 64 characters, the length that longAlnumRuns and the file scan work
        // with.
        QCOMPARE(tokenA.size(), 64);
        QCOMPARE(tokenB.size(), 64);
        QVERIFY(bank.listen());
        // Aligns the bank's today with the clock, so the requested ranges end on the day the
        // generated data ends.
        bank.setToday(pragueDateOf(clock.now()));
        gate = std::make_unique<VurRequestGate>(clock);
        VurTransportLimits limits;
        limits.requestTimeout = 5000ms;
        limits.transferTimeout = 10000ms;
        client = std::make_unique<VurAPIClient>(*gate, bank.baseUrl(), limits);
        // The registry keeps its list in a JSON file in the temp folder, which noFileHoldsAToken
        // later scans, and keeps its tokens in the in-memory keychain through the factory.
        registry = std::make_unique<VurAccountRegistry>(
            std::make_unique<FileAccountRegistryStorage>(folder.at(QStringLiteral("ZorvikAccounts/accounts.json"))),
            nullptr, VurAccountRegistry::keychainTokenStorageFactory(secrets));
        // Registry timestamps come from the manual clock, so lastSuccessAt equals the instants the
        // slots compute.
        registry->setClock([this] { return clock.now(); });
        store = std::make_shared<VurHistoryStore>(false, folder.at(QStringLiteral("VurHistory.sqlite")));
    }

    // An activation asks the gate from a zero-length timer: let the last one finish
    // rather than leave it suspended at exit.
    void cleanupTestCase() { QTest::qWait(20); }

    // Adding and selecting the first account before making the service gives it a token at once; a
    // fresh service starts idle with nothing shown.
    void addAccountAndBuildService()
    {
        accountA = registry->add(QStringLiteral("Firma"), tokenA);
        registry->select(accountA);
        service = makeService();
        QVERIFY(service->localStoreAvailable());
        QVERIFY(service->hasToken());
        QVERIFY(service->transactions().isEmpty());
        QCOMPARE(service->state(), VurSyncState::idle());
    }

    void firstSyncDownloadsTheRecentRangeAndBindsTheAccount()
    {
        // Taken before the run: the success state, lastSuccess and the registry's lastSuccessAt
        // all carry the run's start.
        const Instant start = clock.now();
        QVERIFY(runSyncToEnd(*service, clock));

        QCOMPARE(service->state(), VurSyncState::success(start));
        // With no binding yet, the run downloads a range in one periods request: 30 days ending
        // today, counting both ends.
        QCOMPARE(pathsOf(bank.requests(), 0), QByteArrayList{periodsPath(tokenA, "2026-05-16", "2026-06-14")});
        firstDay = QDate(2026, 5, 16);
        const QStringList expected = generatedIDs(bank, tokenA, firstDay, QDate(2026, 6, 14));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(sortedTransactionIDs(service->transactions()), expected);
        QCOMPARE(sortedTransactionIDs(store->read().transactions), expected);
        QCOMPARE(service->historyCoverage(),
                 std::optional(VurDateRange(dayStart(firstDay), dayStart(QDate(2026, 6, 14)))));
        QCOMPARE(service->lastSuccess(), std::optional(start));
        // The next request is allowed one gate spacing after the start.
        QCOMPARE(service->nextRequestAt(), std::optional(start.addingSeconds(VurRequestGate::spacing)));
        QVERIFY(!service->isOffline());
        QVERIFY(!service->isSyncRunning());

        QVERIFY(service->account());
        const auto active = registry->active();
        QVERIFY(active);
        QCOMPARE(active->id, accountA);
        QCOMPARE(active->vurAccountID, std::optional(service->account()->accountID));
        QCOMPARE(active->accountKey, std::optional(VurHistoryStore::accountKey(*service->account())));
        QCOMPARE(active->lastSuccessAt, std::optional(start));

        // The binding that lets the next run ask only for what is new.
        const auto binding = KeychainBookmarkStorage(secrets, accountA).load();
        QVERIFY(binding);
        // The binding records the token's fingerprint and the account key, which the next run
        // checks before asking only for what is new.
        QCOMPARE(binding->tokenFingerprint, VurSecret::fingerprint(tokenA));
        QCOMPARE(std::optional(binding->accountKey), active->accountKey);
    }

    void nextDaySyncAsksForTheLastDownloadAndAddsOnlyNewMovements()
    {
        // One day later; the bank's today moves with the clock so that it generates the new day's
        // movements.
        clock.advance(86400);
        bank.setToday(pragueDateOf(clock.now()));
        const qsizetype before = requestCount();
        const Instant start = clock.now();
        QVERIFY(runSyncToEnd(*service, clock));

        QCOMPARE(service->state(), VurSyncState::success(start));
        // With the binding in place, the run asks only the last-download endpoint instead of a
        // range.
        QCOMPARE(pathsOf(bank.requests(), before),
                 QByteArrayList{"/v1/rest/last/" + tokenA.toLatin1() + "/transactions.json"});
        // Expected ids still start at firstDay: the movements of earlier days come from the store,
        // not from this request.
        const QStringList expected = generatedIDs(bank, tokenA, firstDay, QDate(2026, 6, 15));
        // Checks that the new day really brought movements, so the comparison tests adding rather
        // than merely keeping.
        QVERIFY(expected.size() > generatedIDs(bank, tokenA, firstDay, QDate(2026, 6, 14)).size());
        QCOMPARE(sortedTransactionIDs(service->transactions()), expected);
        QCOMPARE(service->lastSuccess(), std::optional(start));
        QCOMPARE(registry->active()->lastSuccessAt, std::optional(start));
    }

    void throttledAnswerStoresNothing()
    {
        clock.advance(60);
        // The bank answers the next request as throttled with 120, which the service turns into a
        // wait of 120 seconds.
        bank.answerThrottled(QByteArray("120"));
        const QList<VurTransaction> shown = service->transactions();
        const QList<VurTransaction> stored = store->read().transactions;
        const auto previousSuccess = registry->active()->lastSuccessAt;
        const qsizetype before = requestCount();
        QVERIFY(runSyncToEnd(*service, clock));

        QCOMPARE(pathsOf(bank.requests(), before),
                 QByteArrayList{"/v1/rest/last/" + tokenA.toLatin1() + "/transactions.json"});
        // The deadline is 120 seconds after the clock's time once the run has ended; the state,
        // the service's next request time and the client's limit for this token's fingerprint all
        // use it.
        const Instant until = clock.now().addingSeconds(120);
        QCOMPARE(service->state(), VurSyncState::throttled(until));
        QCOMPARE(service->nextRequestAt(), std::optional(until));
        QCOMPARE(client->nextAllowed(VurSecret::fingerprint(tokenA)), until);
        QVERIFY(service->isOffline());
        // A throttled answer changes nothing that is shown, stored or recorded as a success.
        QCOMPARE(service->transactions(), shown);
        QCOMPARE(store->read().transactions, stored);
        QCOMPARE(registry->active()->lastSuccessAt, previousSuccess);
        bank.reset();
    }

    void tooLargeRangeIsFetchedInHalvesAndStoredOnce()
    {
        // 121 seconds is one second past the 120-second throttle.
        clock.advance(121);
        // Ranges longer than 10 days are refused, which forces the splitting below.
        bank.setMaxRangeDays(10);
        // Without the binding the run cannot trust the bank's marker and downloads the range.
        service->resetForTokenChange();
        // Resetting drops the keychain binding, which is why the run falls back to a range
        // download.
        QVERIFY(!KeychainBookmarkStorage(secrets, accountA).load());
        const Instant start = clock.now();
        const qsizetype before = requestCount();
        QVERIFY(runSyncToEnd(*service, clock));

        // Each request after the first waited for the gate, and not longer.
        QCOMPARE(service->state(), VurSyncState::success(start.addingSeconds(6 * VurRequestGate::spacing)));
        // A 30-day range is over the limit, so it is split in halves, and an odd length gives the
        // earlier half the extra day: 30 days become 15 and 15, and each 15 becomes 8 and 7. That
        // makes seven requests, three of them refused, with six gate waits between them, hence six
        // spacings in the success time.
        const QByteArrayList expectedPaths{
            periodsPath(tokenA, "2026-05-17", "2026-06-15"), // 413
            periodsPath(tokenA, "2026-05-17", "2026-05-31"), // 413
            periodsPath(tokenA, "2026-05-17", "2026-05-24"),
            periodsPath(tokenA, "2026-05-25", "2026-05-31"),
            periodsPath(tokenA, "2026-06-01", "2026-06-15"), // 413
            periodsPath(tokenA, "2026-06-01", "2026-06-08"),
            periodsPath(tokenA, "2026-06-09", "2026-06-15"),
        };
        QCOMPARE(pathsOf(bank.requests(), before), expectedPaths);
        // The expected list starts at firstDay even though this range starts a day later; the
        // older day's movements stay in the store.
        const QStringList expected = generatedIDs(bank, tokenA, firstDay, QDate(2026, 6, 15));
        QCOMPARE(sortedTransactionIDs(service->transactions()), expected);
        QCOMPARE(sortedTransactionIDs(store->read().transactions), expected);
        QVERIFY(!service->isOffline());
        bank.reset();
    }

    void threeMonthImportWidensTheCoverage()
    {
        clock.advance(31);
        // A careless bank repeats the token in a message; it must reach no file.
        bank.setEchoToken(true);
        const qsizetype shownBefore = service->transactions().size();
        const qsizetype before = requestCount();
        // The import asks once for three months back to the same day number, ending today, and
        // widens the coverage to that range.
        QVERIFY(runSyncToEnd(*service, clock, HistoryImportPeriod::threeMonths));

        QCOMPARE(service->state(), VurSyncState::success(clock.now()));
        QCOMPARE(pathsOf(bank.requests(), before), QByteArrayList{periodsPath(tokenA, "2026-03-15", "2026-06-15")});
        QCOMPARE(service->historyCoverage(),
                 std::optional(VurDateRange(dayStart(QDate(2026, 3, 15)), dayStart(QDate(2026, 6, 15)))));
        const QStringList expected = generatedIDs(bank, tokenA, QDate(2026, 3, 15), QDate(2026, 6, 15));
        QCOMPARE(sortedTransactionIDs(service->transactions()), expected);
        const QList<VurTransaction> shown = service->transactions();
        // A token echoed in a message reaches the service only with the mask in its place.
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const VurTransaction &t) {
            return t.message && t.message->contains(QStringLiteral("***TOKEN***"));
        }));
        QVERIFY(!service->importingHistory());
        const auto notice = service->historyImportNotice();
        QVERIFY(notice);
        QVERIFY2(notice->startsWith(QStringLiteral("Načteno období ")), qPrintable(*notice));
        // The notice counts the movements that are new compared with those shown before the
        // import.
        QCOMPARE(*notice, QStringLiteral("Načteno období 15. března 2026 – 15. června 2026. Nové pohyby: %1.")
                              .arg(expected.size() - shownBefore));
        bank.reset();
    }

    void refusedTokenOfSecondAccountStoresNothing()
    {
        // add makes the new account active, as the next line checks.
        accountB = registry->add(QStringLiteral("Domácnost"), tokenB);
        QCOMPARE(registry->active()->id, accountB);
        // Switching to the second account shows nothing, since it has no history yet.
        service->activateAccount();
        QVERIFY(service->transactions().isEmpty());
        // From here every answer is 401, so the token is refused on the first request.
        bank.answerStatus(401);
        const qsizetype before = requestCount();
        QVERIFY(runSyncToEnd(*service, clock));

        QCOMPARE(service->state(), VurSyncState::failed(VurAPIError::invalidToken().message()));
        QCOMPARE(service->state().message(),
                 QStringLiteral("Zkontroluj platnost tokenu v Nastavení. Použij právo Sledování účtu. "
                                "Nový token můžeš použít přibližně za 5 minut."));
        const QByteArrayList paths = pathsOf(bank.requests(), before);
        // Exactly one request, made with the second token: the refused token is not retried.
        QCOMPARE(paths.size(), 1);
        QVERIFY(paths.first().startsWith("/v1/rest/periods/" + tokenB.toLatin1() + '/'));
        QVERIFY(service->isOffline());
        QVERIFY(service->transactions().isEmpty());
        // Nothing is bound or stored for the second account: no account info, no key, no account
        // number, no success time and no bookmark.
        QVERIFY(!service->account());
        QVERIFY(store->read().transactions.isEmpty());
        const auto active = registry->active();
        QCOMPARE(active->id, accountB);
        QCOMPARE(active->accountKey, std::optional<QString>());
        QCOMPARE(active->vurAccountID, std::optional<QString>());
        QCOMPARE(active->lastSuccessAt, std::optional<Instant>());
        QVERIFY(!KeychainBookmarkStorage(secrets, accountB).load());
        bank.reset();

        // The first account's history is untouched.
        registry->select(accountA);
        // Back on the first account, activation reloads its full history from the store, including
        // the three-month import.
        service->activateAccount();
        QCOMPARE(sortedTransactionIDs(service->transactions()), generatedIDs(bank, tokenA, QDate(2026, 3, 15), QDate(2026, 6, 15)));
    }

    void noFileHoldsAToken()
    {
        QStringList files;
        // Lists every file in the folder and its subfolders, hidden and system files included, so
        // any extra files written beside the two checked below are scanned too.
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        const QString accountsFile = folder.at(QStringLiteral("ZorvikAccounts/accounts.json"));
        // Both files must exist, so the scan cannot pass by finding nothing.
        QVERIFY(files.contains(accountsFile));
        QVERIFY(files.contains(folder.at(QStringLiteral("VurHistory.sqlite"))));

        for (const QString &path : std::as_const(files)) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            const QByteArrayList runs = longAlnumRuns(bytes);
            // Each token is searched for as UTF-8, as UTF-16 in both byte orders, and as every
            // 64-byte window of each long alphanumeric run.
            for (const QString &token : {tokenA, tokenB}) {
                QVERIFY2(!bytes.contains(token.toUtf8()), qPrintable(path));
                QVERIFY2(!bytes.contains(utf16(token, false)), qPrintable(path));
                QVERIFY2(!bytes.contains(utf16(token, true)), qPrintable(path));
                for (const QByteArray &run : runs) {
                    // Slides a 64-byte window one byte at a time; a run of 70 characters gives
                    // windows at offsets 0 to 6.
                    for (qsizetype i = 0; i + 64 <= run.size(); ++i)
                        QVERIFY2(run.mid(i, 64) != token.toLatin1(), qPrintable(path));
                }
            }
            // The scan sees the stand-ins that are stored instead.
            if (path == accountsFile) {
                // The accounts file must contain both tokens' fingerprints as runs of at least 64
                // characters, which shows that the run scan does find values of that shape in it.
                QVERIFY(runs.contains(VurSecret::fingerprint(tokenA).toLatin1()));
                QVERIFY(runs.contains(VurSecret::fingerprint(tokenB).toLatin1()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(SyncEndToEndTest)
#include "tst_sync_end_to_end.moc"
