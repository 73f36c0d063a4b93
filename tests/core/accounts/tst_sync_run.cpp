/*
 * Tests how the sync service runs one account sync: when a start is refused, how the download
 * range is chosen from the bookmark binding and the last success, how results are stored and
 * bound, how failures, cancellation and account or token changes end a run, how a too-large range
 * is halved behind the request gate, and how the five-minute automatic loop behaves. Each test
 * sets the fixture's fields, then calls makeService, whose callbacks read those fields at call
 * time, so a field changed after construction takes effect on the service's next read. Two manual
 * clocks drive time: `clock` paces answers, gate waits and timestamps, and `loopClock` paces only
 * the automatic loop's sleeps.
 */
#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_secret.h"
#include "core/bank/vur_token_error.h"
#include "core/history/vur_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "core/history/vur_history_store.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/fake_sync_history_store.h"
#include "support/scripted_statement_client.h"
#include "support/task_driver.h"
#include "support/transaction_builder.h"
#include "support/vur_sync_service_tester.h"

#include <QTest>
#include <stdexcept>

using namespace zorvik;

namespace {

// Sunday 15 March 2026, 10:00 in Prague.
const Instant todayStart = *PragueCalendar::dayStart(2026, 3, 15);
// The run happens at 10:00 on the Prague day, while ordinary ranges end at `todayStart`, so the
// tests can tell run timestamps apart from range bounds.
const Instant runNow = todayStart.addingSeconds(10 * 3600);
// Both tokens are 64 characters long; the "short" start case trims `runTokenA` to 63 characters
// and expects the invalid-token sentence.
const QString runTokenA = QString(32, 'a') + QString(32, '7');
const QString runTokenB = QString(64, 'B');
// The sentence the run is expected to end with when the history store cannot be opened at
// construction or re-read after storing.
const QString storeOpenFailure = QStringLiteral("Lokální historii se nepodařilo otevřít. "
                                                "Zkus Zorvik znovu spustit; uložené soubory jsme neměnili.");
// The sentence expected when writing to the store fails, either the start's invalidation or the
// upsert of a downloaded statement.
const QString storeWriteFailure = QStringLiteral("Data se nepodařilo uložit do lokální historie. "
                                                 "Poslední uložená data zůstávají dostupná. Zkontroluj volné místo a zkus Sync znovu.");

// Steps back whole Prague calendar days from `todayStart`, so every result is a day start;
// daysAgo(0) is `todayStart`.
Instant daysAgo(int days)
{
    return PragueCalendar::addingDays(todayStart, -days);
}

// Both arguments default to the account the stored histories use; tests pass another ID or
// currency to make a downloaded account not match.
VurAccount statementAccount(const QString &id = QStringLiteral("2900123456"), const QString &currency = QStringLiteral("CZK"))
{
    VurAccount a;
    a.accountID = id;
    a.bankID = QStringLiteral("2010");
    a.currency = currency;
    a.closingBalance = Decimal::fromInt(1000);
    return a;
}

// A single debit of -100, dated `day` days back (yesterday by default), with a counterpart derived
// from the ID so movements stay distinct.
VurTransaction movementOnDay(const QString &id, int day = 1)
{
    return TransactionBuilder(id).date(daysAgo(day)).amount("-100").counterpart(QStringLiteral("Obchod ") + id);
}

// Every listed ID becomes a movement dated yesterday. `bookmark` becomes `hasServerBookmark`,
// which decides whether the run saves a bookmark binding.
VurStatement statement(const QStringList &ids, bool bookmark = true, const VurAccount &account = statementAccount())
{
    VurStatement s;
    s.account = account;
    for (const QString &id : ids)
        s.transactions.append(movementOnDay(id));
    s.hasServerBookmark = bookmark;
    return s;
}

// `seconds` is how long `clock` must advance before the answer arrives; ok(s, 5) makes a run that
// started at `runNow` succeed at runNow + 5.
ScriptedStatementClient::Answer ok(const VurStatement &s, double seconds = 0)
{
    return {s, seconds};
}

// An error answer with no delay, so it arrives at the moment of the request.
ScriptedStatementClient::Answer errorAnswer(const VurAPIError &e)
{
    return {e, 0};
}

// A binding storage whose save can be made to fail.
class FlakyBookmarkStorage final : public VurBookmarkStorage {
public:
    // Holds the saved binding; `load` returns it as it is and `remove` clears it.
    std::optional<VurBookmarkBinding> value;
    bool failSave = false;
    std::optional<VurBookmarkBinding> load() override { return value; }
    // When `failSave` is set, this throws and leaves `value` unchanged, so a test sees both the
    // service's reaction and that no new binding was kept.
    void save(const VurBookmarkBinding &binding) override
    {
        if (failSave)
            throw std::runtime_error("keychain");
        value = binding;
    }
    void remove() override { value.reset(); }
};

} // namespace

// One test object serves every test function; Qt Test calls init before each function and cleanup
// after it, so no field carries over between functions or data rows.
class SyncRunTest : public QObject {
    Q_OBJECT

private:
    MemorySettingsStore prefs;
    // Drives the scripted answers, the request gate and the run's timestamps.
    std::unique_ptr<ManualClock> clock;
    // Drives only the automatic loop's sleeps, so the loop's interval can be advanced separately
    // from the gate.
    std::unique_ptr<ManualClock> loopClock;
    std::unique_ptr<ScriptedStatementClient> client;
    // Set by makeHistory when the service opens its history; it stays null when opening fails and
    // must not be used after `service` is reset.
    FakeSyncHistoryStore *store = nullptr; // owned by the service
    // Copied into every fake store that makeHistory creates, so it must be set before makeService.
    StoredVurHistory initial;
    bool storeOpens = true;
    // Read at every token load, so resetting or replacing it mid-run changes what the service sees
    // next.
    std::optional<QString> token;
    // Checked before `keychainError`, so when both are set the keychain-unavailable error wins.
    bool keychainFails = false;
    std::exception_ptr keychainError; // thrown as it is by the keychain
    std::shared_ptr<FlakyBookmarkStorage> binding;
    // Rethrown from the account validation callback, which lets tests end a run with an error of
    // any type after the download.
    std::exception_ptr validateError;
    // Rethrown from the synced-account callback, which runs after the statement has been stored.
    std::exception_ptr syncedError;
    // Each successful synced-account callback appends the account and the time it received.
    QList<std::pair<VurAccount, std::optional<Instant>>> synced;
    // Records the service state at every `stateChanged` emitted after makeService connects, in
    // order.
    QList<VurSyncState> states;
    std::unique_ptr<VurSyncService> service;
    // Returned by the active-account callback;
    // `aRunStartedRightAfterASwitchKeepsShowingItsProgress` sets it before `activateAccount`.
    std::optional<LocalVurAccount> local;

    // Builds the service from the fixture's fields and resets the recorders. The tests use `store`
    // right after this call, so the service opens its history while it is being constructed.
    void makeService()
    {
        VurSyncService::Dependencies d;
        d.client = client.get();
        // Token loading fails first on `keychainFails`, then on `keychainError`, and otherwise
        // returns whatever `token` holds at that moment.
        d.loadToken = [this]() -> std::optional<QString> {
            if (keychainFails)
                throw VurAPIError::keychainUnavailable();
            if (keychainError)
                std::rethrow_exception(keychainError);
            return token;
        };
        d.clock = clock.get();
        d.continuousClock = loopClock.get();
        d.preferences = &prefs;
        // Throws unreadable when `storeOpens` is false; otherwise seeds a new fake with `initial`
        // under the empty scope key and keeps a raw pointer to it, while ownership passes to the
        // service.
        d.makeHistory = [this]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            if (!storeOpens)
                throw VurHistoryError::unreadable();
            auto fake = std::make_unique<FakeSyncHistoryStore>();
            fake->byScope.insert(QString(), initial);
            store = fake.get();
            return fake;
        };
        // Every call returns the same shared storage, so tests can read and alter the binding the
        // service saves.
        d.activeBookmark = [this]() -> std::shared_ptr<VurBookmarkStorage> { return binding; };
        d.activeAccount = [this] { return local; };
        d.validateAccount = [this](const VurAccount &) {
            if (validateError)
                std::rethrow_exception(validateError);
        };
        d.onSyncedAccount = [this](const VurAccount &a, std::optional<Instant> at) {
            if (syncedError)
                std::rethrow_exception(syncedError);
            synced.append({a, at});
        };
        d.transferAccounts = [] { return QStringList(); };
        service = std::make_unique<VurSyncService>(std::move(d));
        // Cleared after construction, so anything the constructor reports is not counted.
        synced.clear();
        states.clear();
        // The state is read when the signal arrives, not passed along with it, so each entry is
        // the state the service holds at that moment.
        connect(service.get(), &VurSyncService::stateChanged, this, [this] { states.append(service->state()); });
    }

    // A history stored by an earlier run of runTokenA, with a binding that matches it.
    void storedEarlier(int lastSuccessDaysAgo, bool matchingBinding = true)
    {
        // Gives the stored history the default account, revision "rev-1" and a usable bookmark.
        // With storedEarlier(45), the last success is daysAgo(45) + 8 h, coverage runs from
        // daysAgo(74) to daysAgo(45), and the two old movements fall on days 47 and 46.
        initial.account = statementAccount();
        initial.accountKey = VurHistoryStore::accountKey(initial.account.value());
        initial.revision = QStringLiteral("rev-1");
        initial.bookmarkUsable = true;
        initial.lastSuccessAt = daysAgo(lastSuccessDaysAgo).addingSeconds(8 * 3600);
        initial.coverage = VurDateRange(daysAgo(lastSuccessDaysAgo + 29), daysAgo(lastSuccessDaysAgo));
        initial.transactions = {movementOnDay("old-1", lastSuccessDaysAgo + 2), movementOnDay("old-2", lastSuccessDaysAgo + 1)};
        // The fingerprint, account key and revision all equal the stored history's, which is what
        // lets an ordinary run continue with a last-download request; tests spoil one field to
        // break the match.
        if (matchingBinding)
            binding->value = VurBookmarkBinding{VurSecret::fingerprint(runTokenA), *initial.accountKey, "rev-1"};
    }

    // Runs the task against the request clock; callers wrap the result in QVERIFY, so a false
    // return fails the test.
    bool finish(QCoro::Task<> task) { return finishTask(std::move(task), *clock); }

    void syncOnce(std::optional<HistoryImportPeriod> period = std::nullopt)
    {
        QVERIFY(finish(service->startSync(period)));
    }

    void expectEnded()
    {
        QVERIFY(!service->isSyncRunning());
        QVERIFY(!service->importingHistory());
    }

private Q_SLOTS:
    // Clocks, client and binding are recreated for each function, so gate deadlines, scripted
    // answers and saved bindings never leak between tests. `store` is nulled because it would
    // otherwise point into a destroyed service.
    void init()
    {
        prefs = MemorySettingsStore();
        clock = std::make_unique<ManualClock>(runNow, 1000);
        loopClock = std::make_unique<ManualClock>(runNow, 5000);
        client = std::make_unique<ScriptedStatementClient>(*clock);
        initial = StoredVurHistory{};
        store = nullptr;
        storeOpens = true;
        token = runTokenA;
        keychainFails = false;
        keychainError = nullptr;
        binding = std::make_shared<FlakyBookmarkStorage>();
        validateError = syncedError = nullptr;
        local.reset();
        service.reset();
    }

    // Destroys the service while the clocks, client and preferences it refers to are still alive;
    // they are replaced only in the next init.
    void cleanup() { service.reset(); }

    // ---- start

    void aRefusedStartChangesOnlyWhatItReports_data()
    {
        // Every row is a start that must send no request. Only the "none" row changes token state,
        // and it is also the only one expected to end idle rather than failed.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<VurSyncState>("state");
        QTest::newRow("store unavailable") << "store" << VurSyncState::failed(storeOpenFailure);
        QTest::newRow("keychain unreadable") << "keychain"
                                             << VurSyncState::failed(VurAPIError::keychainUnavailable().message());
        QTest::newRow("token of 63 characters") << "short"
                                                << VurSyncState::failed(VurAPIError::invalidToken().message());
        QTest::newRow("no token: a token reset") << "none" << VurSyncState::idle();
        QTest::newRow("keychain error of its own kind") << "keychain-other"
                                                        << VurSyncState::failed(VurAPIError::keychainUnavailable().message());
    }
    // The store and short-token cases are set before makeService, while the keychain and no-token
    // cases are set after it, so the service is constructed with a readable token and only meets
    // the problem when the start loads it.
    void aRefusedStartChangesOnlyWhatItReports()
    {
        QFETCH(QString, situation);
        QFETCH(VurSyncState, state);
        storeOpens = situation != "store";
        if (situation == "short")
            token = runTokenA.left(63);
        makeService();
        if (situation == "keychain")
            keychainFails = true;
        if (situation == "keychain-other")
            keychainError = std::make_exception_ptr(VurTokenError::unreadableData());
        if (situation == "none")
            token.reset();
        const bool hadToken = service->hasToken();
        // In the "store" row the history never opened, so there is no invalidation count to
        // compare.
        const int invalidationsBefore = store ? store->invalidations : 0;

        syncOnce();

        QCOMPARE(service->state(), state);
        expectEnded();
        QVERIFY(client->requests.isEmpty());
        if (situation == "none") {
            QVERIFY(!service->hasToken());
            QVERIFY(!service->activeTokenID());
            QCOMPARE(store->invalidations, invalidationsBefore + 1); // the reset's own invalidation
        } else {
            QCOMPARE(service->hasToken(), hadToken);
            if (store)
                QCOMPARE(store->invalidations, invalidationsBefore);
        }
    }

    // A run already marked as running makes a second start return at once, keeping the state, both
    // notices, the client and the store's invalidation count untouched.
    void aSecondStartDuringARunChangesNothing()
    {
        makeService();
        VurSyncServiceTester::setSyncRunning(*service, true);
        VurSyncServiceTester::setNotices(*service, "stays");
        const VurSyncState before = service->state();

        syncOnce();

        QCOMPARE(service->state(), before);
        QCOMPARE(service->localDataNotice(), std::optional<QString>("stays"));
        QCOMPARE(service->historyImportNotice(), std::optional<QString>("stays"));
        QVERIFY(client->requests.isEmpty());
        QCOMPARE(store->invalidations, 0);
    }

    void anAcceptedStartInvalidatesBookmarksAndShowsSyncing()
    {
        storedEarlier(1);
        makeService();
        client->script = {ok(statement({"n1"}), 5)};
        VurSyncServiceTester::setNotices(*service, "cleared");

        // The task is not finished yet, so the checks below see only what the start does before
        // the first answer: a syncing state, one invalidation, an unusable bookmark, the token's
        // fingerprint recorded and both notices cleared.
        auto task = service->startSync();

        QCOMPARE(service->state(), VurSyncState::syncing());
        QVERIFY(service->isSyncRunning());
        QVERIFY(!service->importingHistory());
        QCOMPARE(store->invalidations, 1);
        QVERIFY(!service->storedHistory().bookmarkUsable);
        QCOMPARE(service->activeTokenID(), std::optional<QString>(VurSecret::fingerprint(runTokenA)));
        QVERIFY(!service->localDataNotice());
        QVERIFY(!service->historyImportNotice());
        QVERIFY(finish(std::move(task)));
        // The answer has a 5-second delay, so the success time is runNow + 5.
        QCOMPARE(service->state(), VurSyncState::success(runNow.addingSeconds(5)));
    }

    // The start invalidates stored bookmarks before it downloads anything, so a failed
    // invalidation ends the run with the write-failure sentence and sends no request.
    void aFailedInvalidationStopsTheStart()
    {
        makeService();
        store->failInvalidate = true;

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::failed(storeWriteFailure));
        QVERIFY(service->isOffline());
        expectEnded();
        QVERIFY(client->requests.isEmpty());
    }

    // ---- what is downloaded

    void theRangeFollowsTheBindingAndTheLastSuccess_data()
    {
        QTest::addColumn<QString>("binding");     // "match", "revision", "token", "key", "none"
        QTest::addColumn<bool>("bookmarkUsable"); // of the stored history
        QTest::addColumn<bool>("knownToken");     // a run with this token since the last reset
        QTest::addColumn<int>("lastSuccess");     // days ago
        QTest::addColumn<int>("importMonths");    // 0: an ordinary run
        QTest::addColumn<bool>("useLast");
        QTest::addColumn<Instant>("start");

        // Worked cases, all with the last success 45 days ago unless stated: a non-matching
        // binding that the service can still trust starts at daysAgo(46), the day before the
        // success day. A binding of another token or account, or no binding at all, limits the
        // start to the last 30 days, daysAgo(29) to today. With a success yesterday, the day
        // before (daysAgo(2)) is later than daysAgo(29), so the 30 days are used; with a success
        // 29 days ago, daysAgo(30) is earlier and wins.
        QTest::newRow("matching binding: last") << "match" << true << false << 45 << 0 << true << Instant();
        QTest::newRow("another revision: from the day before the success")
            << "revision" << true << false << 45 << 0 << false << daysAgo(46);
        QTest::newRow("bookmark not usable") << "match" << false << false << 45 << 0 << false << daysAgo(46);
        QTest::newRow("binding of another token: 30 days only")
            << "token" << true << false << 45 << 0 << false << daysAgo(29);
        QTest::newRow("binding of another account: 30 days only")
            << "key" << true << false << 45 << 0 << false << daysAgo(29);
        QTest::newRow("no binding") << "none" << true << false << 45 << 0 << false << daysAgo(29);
        QTest::newRow("no binding, token used since") << "none" << true << true << 45 << 0 << false << daysAgo(46);
        QTest::newRow("success yesterday: the 30 days") << "revision" << true << false << 1 << 0 << false
                                                        << daysAgo(29);
        QTest::newRow("success 29 days ago: one more day")
            << "revision" << true << false << 29 << 0 << false << daysAgo(30);
        // A three-month import from 15 March 2026 starts on 15 December 2025 and ignores the
        // matching binding.
        QTest::newRow("import despite a matching binding")
            << "match" << true << false << 1 << 3 << false << *PragueCalendar::dayStart(2025, 12, 15);
    }
    void theRangeFollowsTheBindingAndTheLastSuccess()
    {
        QFETCH(QString, binding);
        QFETCH(bool, bookmarkUsable);
        QFETCH(bool, knownToken);
        QFETCH(int, lastSuccess);
        QFETCH(int, importMonths);
        QFETCH(bool, useLast);
        QFETCH(Instant, start);

        storedEarlier(lastSuccess);
        initial.bookmarkUsable = bookmarkUsable;
        // Each binding case changes exactly one field of the otherwise matching binding, or
        // removes the binding.
        if (binding == "revision")
            this->binding->value->revision = "rev-0";
        else if (binding == "token")
            this->binding->value->tokenFingerprint = VurSecret::fingerprint(runTokenB);
        else if (binding == "key")
            this->binding->value->accountKey = QString(64, 'f');
        else if (binding == "none")
            this->binding->value.reset();
        makeService();
        // Marks the token as already used since the last reset; with no binding, this moves the
        // start back to the day before the success instead of 30 days.
        if (knownToken)
            VurSyncServiceTester::setActiveTokenID(*service, VurSecret::fingerprint(runTokenA));
        // A fallback answers every request, so whichever request the run builds succeeds at once.
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"})); };

        syncOnce(importMonths ? HistoryImportPeriods::fromRawValue(importMonths) : std::nullopt);

        QCOMPARE(service->state(), VurSyncState::success(runNow));
        QCOMPARE(client->requests.size(), 1);
        const VurStatementRequest request = client->requests.first();
        QCOMPARE(request.isLast(), useLast);
        // A ranged request always ends at `todayStart`, and the store receives the same range as
        // the range it covers.
        if (!useLast) {
            QCOMPARE(request.range()->start(), start);
            QCOMPARE(request.range()->end(), todayStart);
            QCOMPARE(store->upserts.last().requestedRange, request.range());
        }
        QCOMPARE(service->importingHistory(), false);
    }

    void aLastDownloadAsksToStoreFromTheEndOfTheCoverage_data()
    {
        QTest::addColumn<bool>("hasCoverage");
        QTest::newRow("coverage ending five days ago") << true;
        QTest::newRow("no coverage") << false;
    }
    // A last download covers no explicit dates, so the range given to the store runs from the end
    // of the stored coverage (daysAgo(5)) to today; with no coverage the range is empty.
    void aLastDownloadAsksToStoreFromTheEndOfTheCoverage()
    {
        QFETCH(bool, hasCoverage);
        storedEarlier(5);
        if (!hasCoverage)
            initial.coverage.reset();
        makeService();
        client->script = {ok(statement({"n1", "n2"}))};

        syncOnce();

        QVERIFY(client->requests.first().isLast());
        const auto expected = hasCoverage ? std::optional(VurDateRange(daysAgo(5), todayStart)) : std::nullopt;
        QCOMPARE(store->upserts.size(), 1);
        QCOMPARE(store->upserts.first().requestedRange, expected);
        // Two stored movements plus two new ones.
        QCOMPARE(service->transactions().size(), 4);
        QCOMPARE(service->state(), VurSyncState::success(runNow));
        QVERIFY(!service->isOffline());
    }

    // A last download refused as too large is retried as a ranged request over what an unmatched
    // binding would cover: from the day before a success 45 days ago, daysAgo(46), up to today.
    void aTooLargeLastDownloadFallsBackToTheWholeRange()
    {
        storedEarlier(45);
        makeService();
        client->script = {errorAnswer(VurAPIError::tooManyRecords()), ok(statement({"n1"}))};

        syncOnce();

        QCOMPARE(client->requests.size(), 2);
        QVERIFY(client->requests[0].isLast());
        const VurDateRange whole(daysAgo(46), todayStart);
        QCOMPARE(client->requests[1], VurStatementRequest::periods(whole));
        // The last-download request occupies the gate: the range waits its turn.
        QCOMPARE(client->startedAt[1].secondsSince(client->startedAt[0]), VurRequestGate::spacing);
        // The second request must wait one gate spacing after the first, shown as a throttled
        // state until runNow + spacing, and the run succeeds at that moment.
        QVERIFY(states.contains(VurSyncState::throttled(runNow.addingSeconds(VurRequestGate::spacing))));
        QCOMPARE(store->upserts.first().requestedRange, std::optional(whole));
        QCOMPARE(service->state(), VurSyncState::success(runNow.addingSeconds(VurRequestGate::spacing)));
    }

    // The downloaded account's ID differs from the stored one, so the answer is refused as
    // invalid, nothing is stored and the two old movements stay.
    void aLastDownloadOfAnotherAccountIsRefused()
    {
        storedEarlier(1);
        makeService();
        client->script = {ok(statement({"n1"}, true, statementAccount("999", "CZK")))};

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::failed(VurAPIError::invalidResponse().message()));
        QVERIFY(store->upserts.isEmpty());
        QCOMPARE(service->transactions().size(), 2);
        expectEnded();
    }

    // ---- storing

    void aSuccessfulRunStoresBindsAndPublishes()
    {
        makeService();
        client->script = {ok(statement({"n1", "n2", "n3"}))};

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::success(runNow));
        QCOMPARE(service->transactions().size(), 3);
        QCOMPARE(service->account(), std::optional(statementAccount()));
        QCOMPARE(service->lastSuccess(), std::optional(runNow));
        QCOMPARE(service->nextRequestAt(), std::optional(runNow.addingSeconds(VurRequestGate::spacing)));
        QVERIFY(!service->isOffline());
        QCOMPARE(synced.size(), 1);
        QCOMPARE(synced.first().second, std::optional(runNow));
        const StoredVurHistory &stored = store->current();
        QCOMPARE(binding->value,
                 std::optional(VurBookmarkBinding{VurSecret::fingerprint(runTokenA), *stored.accountKey, *stored.revision}));
        expectEnded();

        // The binding now matches: the next ordinary run continues from the marker.
        clock->advance(VurRequestGate::spacing);
        client->script = {ok(statement({"n4"}))};
        syncOnce();
        QVERIFY(client->requests.last().isLast());
        QCOMPARE(service->transactions().size(), 4);
    }

    // A statement without a server bookmark succeeds, but no binding is saved.
    void aStatementWithoutMarkerLeavesNoBinding()
    {
        makeService();
        client->script = {ok(statement({"n1"}, false))};

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::success(runNow));
        QVERIFY(!binding->value);
    }

    // A binding that cannot be saved still leaves a successful run, but the service adds a
    // local-data notice and marks the stored bookmark unusable.
    void aFailedBindingSaveIsANoticeNotAFailure()
    {
        makeService();
        binding->failSave = true;
        client->script = {ok(statement({"n1"}))};

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::success(runNow));
        QCOMPARE(service->localDataNotice(), std::optional(QStringLiteral("Historie je uložená. Návaznost v Klíčence teď není dostupná; "
                                                               "příští Sync znovu načte překrývající se období.")));
        QVERIFY(!store->current().bookmarkUsable);

        // Even with saving working again, the next run cannot continue from the bookmark and asks
        // for a range.
        binding->failSave = false;
        clock->advance(VurRequestGate::spacing);
        client->script = {ok(statement({"n2"}))};
        syncOnce();
        QVERIFY(!client->requests.last().isLast());
    }

    void anImportReportsItsPeriodAndTheNewMovements_data()
    {
        QTest::addColumn<int>("dropAfterUpsert");
        QTest::addColumn<QString>("count");
        // Twelve stored movements plus eighteen new ones make 30; the notice counts 18. When the
        // store drops 25 after the upsert, only 5 remain, fewer than the 12 before, and the count
        // shows 0 instead of a negative number.
        QTest::newRow("12 movements become 30") << 0 << "18";
        QTest::newRow("the stored list shrank") << 25 << "0";
    }
    void anImportReportsItsPeriodAndTheNewMovements()
    {
        QFETCH(int, dropAfterUpsert);
        QFETCH(QString, count);
        // The old movements are dated 40 days back, outside the 30-day window, so they do not
        // collide with the new ones.
        for (int i = 0; i < 12; ++i)
            initial.transactions.append(movementOnDay(QStringLiteral("old-%1").arg(i), 40));
        makeService();
        QStringList ids;
        for (int i = 0; i < 18; ++i)
            ids.append(QStringLiteral("new-%1").arg(i));
        client->script = {ok(statement(ids), 1)};
        store->afterUpsert = [dropAfterUpsert](StoredVurHistory &h) { h.transactions.remove(0, dropAfterUpsert); };

        // `importingHistory` is already true before the task is finished, that is, from the start
        // of the run.
        auto task = service->startSync(HistoryImportPeriod::threeMonths);
        QVERIFY(service->importingHistory());
        QVERIFY(finish(std::move(task)));

        QCOMPARE(service->historyImportNotice(),
                 std::optional(QStringLiteral("Načteno období 15. prosince 2025 – 15. března 2026. Nové pohyby: ")
                               + count + QStringLiteral(".")));
        expectEnded();
    }

    // ---- failures

    void failuresEndTheRunWithTheirSentence_data()
    {
        // `stored` says whether the failure happens after the statement was written: only the
        // registry-binding and re-read failures come after the upsert.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("stored");
        QTest::newRow("bank refuses the token") << "401" << VurAPIError::invalidToken().message() << false;
        QTest::newRow("history locked") << "422" << VurAPIError::historyLocked().message() << false;
        QTest::newRow("unexpected status") << "503" << VurAPIError::unexpectedHTTP(503).message() << false;
        QTest::newRow("account of another local account")
            << "validate" << VurAccountError::differentBankAccount().message() << false;
        // An error of an unknown type, a std::runtime_error thrown by validation, ends the run
        // with the network-unavailable sentence.
        QTest::newRow("unknown error: the network sentence")
            << "unknown" << VurAPIError::networkUnavailable().message() << false;
        QTest::newRow("store write fails") << "upsert" << storeWriteFailure << false;
        QTest::newRow("registry cannot bind") << "bind" << VurAccountError::registryUnavailable().message() << true;
        QTest::newRow("re-reading the store fails") << "reload" << storeOpenFailure << true;
        QTest::newRow("keychain unreadable after the download")
            << "keychain" << VurAPIError::keychainUnavailable().message() << false;
    }
    void failuresEndTheRunWithTheirSentence()
    {
        QFETCH(QString, failure);
        QFETCH(QString, sentence);
        QFETCH(bool, stored);
        makeService();
        // The status-like rows script a bank error; all other rows script a successful answer
        // after 2 seconds, so their failure happens after the download.
        if (failure == "401")
            client->script = {errorAnswer(VurAPIError::invalidToken())};
        else if (failure == "422")
            client->script = {errorAnswer(VurAPIError::historyLocked())};
        else if (failure == "503")
            client->script = {errorAnswer(VurAPIError::unexpectedHTTP(503))};
        else
            client->script = {ok(statement({"n1"}), 2)};
        if (failure == "validate")
            validateError = std::make_exception_ptr(VurAccountError::differentBankAccount());
        if (failure == "unknown")
            validateError = std::make_exception_ptr(std::runtime_error("surprise"));
        if (failure == "upsert")
            store->failUpsert = true;
        if (failure == "bind")
            syncedError = std::make_exception_ptr(VurAccountError::registryUnavailable());
        // The fake fails its next read only after the upsert, so storing succeeds and the re-read
        // that follows fails.
        if (failure == "reload")
            store->afterUpsert = [this](StoredVurHistory &) { store->failRead = true; };

        auto task = service->startSync();
        // Set after startSync returns, so the start itself reads the token; the failure comes from
        // a token read made after the download.
        if (failure == "keychain")
            keychainFails = true;
        QVERIFY(finish(std::move(task)));

        QCOMPARE(service->state(), VurSyncState::failed(sentence));
        QVERIFY(service->isOffline());
        // After any failure, the next request time shown is the gate's own deadline for this
        // token.
        QCOMPARE(service->nextRequestAt(), std::optional(client->gate().nextAllowed(VurSecret::fingerprint(runTokenA))));
        QCOMPARE(store->upserts.size(), stored ? 1 : 0);
        if (failure == "bind")
            QCOMPARE(service->transactions().size(), 1); // stored and re-read before the failure
        expectEnded();
    }

    // A throttled error carries its deadline into both the state and the next request time, and
    // nothing is stored.
    void aRefusalByTheGateEndsThrottled()
    {
        makeService();
        const Instant until = runNow.addingSeconds(120);
        client->script = {errorAnswer(VurAPIError::throttled(until))};

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::throttled(until));
        QCOMPARE(service->nextRequestAt(), std::optional(until));
        QVERIFY(service->isOffline());
        QVERIFY(store->upserts.isEmpty());
        expectEnded();
    }

    // ---- cancelling

    void aCancelledDownloadLeavesEverythingAsItWas()
    {
        storedEarlier(1);
        makeService();
        // The client keeps its answer despite the cancel, so the test checks that a late answer is
        // ignored rather than merely never delivered.
        client->ignoresCancel = true;
        client->script = {ok(statement({"n1"}), 10)};
        const auto done = launchTask(service->startSync());
        // Cancelling at 3 seconds into a 10-second download makes the state idle at once.
        clock->advance(3);

        service->cancelSync();

        QCOMPARE(service->state(), VurSyncState::idle());
        QVERIFY(!service->isSyncRunning());
        QVERIFY(service->isOffline());
        clock->advance(10); // the answer still arrives
        // The task completes after the late answer, and the state, store, movements and synced
        // list are unchanged.
        QVERIFY(*done);
        QCOMPARE(service->state(), VurSyncState::idle());
        QVERIFY(store->upserts.isEmpty());
        QCOMPARE(service->transactions().size(), 2);
        QVERIFY(synced.isEmpty());
    }

    // Connected after the launch, so the count covers only what happens once the service is reset;
    // the reset must end the task with no further state changes and no pending sleeps on `clock`.
    void discardingTheServiceEndsItsRun()
    {
        makeService();
        client->script = {ok(statement({"n1"}), 10)};
        int stateChanges = 0;
        const auto done = launchTask(service->startSync());
        connect(service.get(), &VurSyncService::stateChanged, this, [&stateChanges] { ++stateChanges; });

        service.reset();

        QVERIFY(*done);
        QCOMPARE(stateChanges, 0);
        QCOMPARE(clock->pendingSleepCount(), 0);
    }

    // The refusal arrives 5 seconds after the service is gone, and no ranged retry follows it.
    void discardingTheServiceDuringATooLargeLastDownloadEndsItsRun()
    {
        storedEarlier(1);
        makeService();
        client->ignoresCancel = true;
        client->script = {{VurAPIError::tooManyRecords(), 5}};
        const auto done = launchTask(service->startSync());
        QVERIFY(client->requests.first().isLast());

        service.reset();
        clock->advance(5); // the refusal arrives after the service is gone

        QVERIFY(*done);
        QCOMPARE(client->requests.size(), 1);
    }

    // Cancelling an import clears its flag, the running flag and its notice.
    void aCancelledImportEndsItsFlags()
    {
        makeService();
        client->script = {ok(statement({"n1"}), 10)};
        const auto done = launchTask(service->startSync(HistoryImportPeriod::sixMonths));
        QVERIFY(service->importingHistory());

        service->cancelSync();

        QVERIFY(*done);
        QVERIFY(!service->importingHistory());
        QVERIFY(!service->isSyncRunning());
        QVERIFY(!service->historyImportNotice());
    }

    void aRunStartedRightAfterASwitchKeepsShowingItsProgress()
    {
        makeService();
        LocalVurAccount account;
        account.tokenFingerprint = VurSecret::fingerprint(runTokenA);
        local = account;
        client->script = {ok(statement({"n1"}), 5)};

        // Switching the account starts its own query to the gate; qWait lets the event loop
        // deliver that answer while the run is downloading, and the run's syncing state must
        // survive it.
        service->activateAccount();
        const auto done = launchTask(service->startSync());
        QTest::qWait(20); // the switch's question to the gate is answered meanwhile

        QCOMPARE(service->state(), VurSyncState::syncing());
        clock->advance(5);
        QVERIFY(*done);
        QCOMPARE(service->state(), VurSyncState::success(runNow.addingSeconds(5)));
    }

    // The token is swapped 3 seconds into the 10-second download; the run ends idle and offline
    // and stores nothing, so the run compares the token it loads after the download with the one
    // it started with.
    void aTokenReplacedDuringTheDownloadEndsIdle()
    {
        makeService();
        client->script = {ok(statement({"n1"}), 10)};
        const auto done = launchTask(service->startSync());
        clock->advance(3);
        token = runTokenB;
        clock->advance(10);

        QVERIFY(*done);
        QCOMPARE(service->state(), VurSyncState::idle());
        QVERIFY(service->isOffline());
        QVERIFY(store->upserts.isEmpty());
        QVERIFY(synced.isEmpty());
        expectEnded();
    }

    // The state set by the switch must still stand after the old run's answer arrives, and nothing
    // is stored.
    void aResultArrivingAfterAnAccountSwitchIsDropped()
    {
        makeService();
        client->script = {ok(statement({"n1"}), 10)};
        const auto done = launchTask(service->startSync());
        clock->advance(3);

        service->activateAccount();
        const VurSyncState afterSwitch = service->state();
        clock->advance(10);

        QVERIFY(*done);
        QCOMPARE(service->state(), afterSwitch);
        QVERIFY(store->upserts.isEmpty());
    }

    // ---- range download

    void aRefusedRangeIsHalvedAndJoinedInDateOrder()
    {
        makeService();
        const VurDateRange year = HistoryImportPeriods::range(HistoryImportPeriod::twelveMonths, runNow);
        const auto halves = year.split().value();
        VurStatement first = statement({"a1", "a2"}, true);
        VurStatement second = statement({"b1"}, false);
        client->script = {errorAnswer(VurAPIError::tooManyRecords()), ok(first), ok(second)};

        syncOnce(HistoryImportPeriod::twelveMonths);

        QCOMPARE(client->requests.size(), 3);
        QCOMPARE(client->requests[0], VurStatementRequest::periods(year));
        QCOMPARE(client->requests[1], VurStatementRequest::periods(halves.first));
        QCOMPARE(client->requests[2], VurStatementRequest::periods(halves.second));
        QCOMPARE(client->startedAt[1].secondsSince(client->startedAt[0]), VurRequestGate::spacing);
        QCOMPARE(client->startedAt[2].secondsSince(client->startedAt[1]), VurRequestGate::spacing);
        QCOMPARE(store->upserts.size(), 1);
        const VurStatement joined = store->upserts.first().statement;
        QStringList ids;
        for (const auto &t : joined.transactions)
            ids.append(t.id);
        QCOMPARE(ids, (QStringList{"a1", "a2", "b1"}));
        // The joined statement keeps the bookmark flag of its last part, false here, even though
        // the first part had one.
        QVERIFY(!joined.hasServerBookmark); // the last part's
        QCOMPARE(store->upserts.first().requestedRange, std::optional(year));
        // Each wait shows the countdown, then the download goes on.
        const Instant firstWait = runNow.addingSeconds(VurRequestGate::spacing);
        // The first three states are syncing, throttled until the first allowed time, and syncing
        // again once the wait ends.
        QCOMPARE(states.mid(0, 3), (QList<VurSyncState>{VurSyncState::syncing(), VurSyncState::throttled(firstWait),
                                                         VurSyncState::syncing()}));
    }

    // The run waits on the gate's actual deadline, not on a fixed timer: pushing the deadline 100
    // seconds later holds back the second request and changes the throttled state to the new
    // deadline.
    void aWaitEndsOnlyWhenTheGateAllows()
    {
        makeService();
        client->script = {errorAnswer(VurAPIError::tooManyRecords()), ok(statement({"a1"})), ok(statement({"b1"}))};
        const auto done = launchTask(service->startSync());
        QCOMPARE(service->state().kind(), VurSyncState::Kind::Throttled);

        // The gate's deadline moves on while the run waits (as after a suspend, when
        // the wait has counted time the gate has not).
        const Instant later = client->gate().penalize(VurSecret::fingerprint(runTokenA), 100);
        clock->advance(VurRequestGate::spacing);

        QCOMPARE(client->requests.size(), 1);
        QCOMPARE(service->state(), VurSyncState::throttled(later));
        clock->advance(200);
        QVERIFY(*done);
        QCOMPARE(service->state().kind(), VurSyncState::Kind::Success);
        // The second request starts exactly at the moved deadline.
        QCOMPARE(client->startedAt[1], later);
    }

    // Every request is refused as too large, so halving continues down to a single day; the first
    // half is split first, so the last request is the earliest day of the 30-day window,
    // daysAgo(29).
    void aSingleDayTheBankRefusesEndsTheDownload()
    {
        makeService();
        client->fallback = [](const VurStatementRequest &) { return errorAnswer(VurAPIError::tooManyRecords()); };

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::failed(VurAPIError::tooManyRecords().message()));
        const VurDateRange last = *client->requests.last().range();
        QCOMPARE(last.start(), last.end());
        QCOMPARE(last.start(), daysAgo(29)); // depth first: the earliest day
        QVERIFY(store->upserts.isEmpty());
    }

    // The two halves report the same account ID with different currencies, which makes the joined
    // answer invalid; nothing is stored.
    void partsOfDifferentAccountsAreRefused()
    {
        makeService();
        client->script = {errorAnswer(VurAPIError::tooManyRecords()), ok(statement({"a1"})),
                          ok(statement({"b1"}, true, statementAccount("2900123456", "EUR")))};

        syncOnce();

        QCOMPARE(service->state(), VurSyncState::failed(VurAPIError::invalidResponse().message()));
        QVERIFY(store->upserts.isEmpty());
    }

    // A cancel during the gate wait ends the run idle, and no request follows even after the wait
    // would have ended.
    void cancellingDuringAWaitSendsNothingMore()
    {
        makeService();
        client->script = {errorAnswer(VurAPIError::tooManyRecords()), ok(statement({"a1"})), ok(statement({"b1"}))};
        const auto done = launchTask(service->startSync());
        QCOMPARE(service->state().kind(), VurSyncState::Kind::Throttled);

        service->cancelSync();
        clock->advance(120);

        QVERIFY(*done);
        QCOMPARE(client->requests.size(), 1);
        QCOMPARE(service->state(), VurSyncState::idle());
    }

    // ---- the five-minute loop

    void theLoopRunsFiveMinutesAfterItIsTurnedOn()
    {
        // Turning the loop on stores the choice in preferences and runs the first sync only after
        // 300 seconds of `loopClock`.
        makeService();
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"})); };

        service->setAutomaticSync(true);

        QCOMPARE(prefs.boolean(VurSyncService::automaticSyncKey).value, true);
        QVERIFY(service->automaticSyncEnabled());
        loopClock->advance(299);
        QVERIFY(client->requests.isEmpty());
        loopClock->advance(1);
        QCOMPARE(client->requests.size(), 1);
        QCOMPARE(service->state().kind(), VurSyncState::Kind::Success);
        // The request clock must pass the gate spacing before the next tick's run can send its
        // request.
        clock->advance(VurRequestGate::spacing);
        loopClock->advance(300);
        QCOMPARE(client->requests.size(), 2);
    }

    // A stored preference starts the loop at construction, without calling setAutomaticSync.
    void theStoredChoiceStartsTheLoop()
    {
        QVERIFY(prefs.setBoolean(VurSyncService::automaticSyncKey, true));
        makeService();
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"})); };

        QVERIFY(service->automaticSyncEnabled());
        loopClock->advance(300);
        QCOMPARE(client->requests.size(), 1);

        service.reset();
        QCOMPARE(loopClock->pendingSleepCount(), 0); // a discarded service stops its loop
    }

    // Turning the loop off clears its pending sleep, but the 10-second run already in progress
    // still succeeds; no later tick starts another run.
    void turningTheLoopOffLetsARunningRunFinish()
    {
        makeService();
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"}), 10); };
        service->setAutomaticSync(true);
        loopClock->advance(300);
        QVERIFY(service->isSyncRunning());

        service->setAutomaticSync(false);

        QCOMPARE(prefs.boolean(VurSyncService::automaticSyncKey).value, false);
        QCOMPARE(loopClock->pendingSleepCount(), 0);
        clock->advance(10);
        QCOMPARE(service->state(), VurSyncState::success(runNow.addingSeconds(10)));
        loopClock->advance(900);
        QCOMPARE(client->requests.size(), 1);
    }

    // Without a token, a tick sends nothing and the loop sleeps again; after
    // refreshTokenAvailability, the next tick syncs.
    void withoutATokenTheLoopOnlySleeps()
    {
        token.reset();
        makeService();
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"})); };
        service->setAutomaticSync(true);

        loopClock->advance(300);
        QVERIFY(client->requests.isEmpty());
        QCOMPARE(loopClock->pendingSleepCount(), 1);

        token = runTokenA;
        service->refreshTokenAvailability();
        loopClock->advance(300);
        QCOMPARE(client->requests.size(), 1);
    }

    // A tick while a 100-second run is in progress starts nothing and leaves exactly one sleep
    // pending for the next interval.
    void aTickDuringARunStartsNothing()
    {
        makeService();
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"}), 100); };
        service->setAutomaticSync(true);
        const auto done = launchTask(service->startSync());

        loopClock->advance(300);

        QCOMPARE(client->requests.size(), 1);
        QCOMPARE(loopClock->pendingSleepCount(), 1); // asleep for another five minutes
        clock->advance(100);
        QVERIFY(*done);
    }

    // Turning the loop on again at 200 seconds restarts its 300-second wait: nothing happens at
    // 400 seconds in total, and the run comes at 500.
    void turningItOnTwiceRestartsTheWait()
    {
        makeService();
        client->fallback = [](const VurStatementRequest &) { return ok(statement({"n1"})); };
        service->setAutomaticSync(true);
        loopClock->advance(200);

        service->setAutomaticSync(true);

        QCOMPARE(loopClock->pendingSleepCount(), 1);
        loopClock->advance(200);
        QVERIFY(client->requests.isEmpty());
        loopClock->advance(100);
        QCOMPARE(client->requests.size(), 1);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(SyncRunTest)
#include "tst_sync_run.moc"
