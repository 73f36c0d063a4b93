/*
 * Exercises VurSyncService against a fake history store, a fake gate client, a bookmark binding
 * and preference storage reached through FakeStoreServiceFixture. makeService seeds two accounts'
 * histories and wires the service's callbacks to this class's fields. Each test therefore steers
 * the active account, the stored tokens, keychain failures and the synced-account hook just by
 * setting those fields before or after construction. Sections cover start-up, activation with its
 * asynchronous gate answer, token reset and erasing, category edits and their sentences, batches
 * with undo and redo through UndoManager, and change notifications.
 */
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_api_error.h"
#include "core/categories/categorization_error.h"
#include "core/history/vur_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "core/kit/undo_manager.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/reserve_month.h"
#include "support/sync_service_fixture.h"
#include "support/vur_sync_service_tester.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// These are the expected sentences for a store that could not be opened, for a failed store write,
// and for a batch refused as unavailable; batchEnding is appended to every batch notice.
const QString storeOpen = QStringLiteral("Lokální historii se nepodařilo otevřít. "
                                         "Zkus Zorvik znovu spustit; uložené soubory jsme neměnili.");
const QString storeWrite = QStringLiteral("Data se nepodařilo uložit do lokální historie. "
                                          "Poslední uložená data zůstávají dostupná. Zkontroluj volné místo a zkus Sync znovu.");
const QString unavailable =
    QStringLiteral("Hromadná změna teď není dostupná. Počkej na dokončení synchronizace a zkus to znovu.");
const QString batchEnding = QStringLiteral(". Bankovní údaje se nezměnily.");

// A fresh random id per call keeps the two accounts' scopes apart. The fingerprint is 64 'c' for
// digit 'a' and 64 'd' otherwise, so A and B get different keys in the client's per-token gate
// map.
LocalVurAccount localAccount(const QString &label, QChar keyDigit)
{
    LocalVurAccount a;
    a.id = QUuid::createUuid();
    a.label = label;
    a.accountKey = QString(64, keyDigit);
    a.tokenFingerprint = QString(64, keyDigit == 'a' ? 'c' : 'd');
    return a;
}

// Adds a last success one hour before now; makeService seeds the fake with the same call, so tests
// rebuild the expected history by calling this again.
StoredVurHistory syncedHistory(const LocalVurAccount &local, const QString &accountID)
{
    StoredVurHistory h = storedHistory(local, accountID);
    h.lastSuccessAt = now.addingSeconds(-3600);
    return h;
}

// Builds a manual batch that moves each row of h whose id is in ids from its current assignment to
// categoryID, marked as manual. An id with no matching row adds no change, yet selectedCount still
// counts every id.
CategoryBatch manualBatch(const StoredVurHistory &h, const QStringList &ids, const QString &categoryID)
{
    CategoryBatch batch;
    batch.id = QUuid::createUuid();
    batch.title = QStringLiteral("Hromadné zařazení");
    for (const auto &row : h.transactions) {
        if (!ids.contains(row.id))
            continue;
        batch.changes.append({row, FakeSyncHistoryStore::assignment(row), {categoryID, true, std::nullopt}});
    }
    batch.selectedCount = int(ids.size());
    return batch;
}

} // namespace

class VurSyncServiceTest : public QObject, private FakeStoreServiceFixture {
    Q_OBJECT

private:
    // Per-test state read by the callbacks that makeService installs; init refills all of it.
    LocalVurAccount accountA, accountB;
    std::optional<LocalVurAccount> active;
    QHash<QUuid, QString> tokens;
    bool keychainFails = false;
    // Records each onSyncedAccount call together with the last-success instant it reported.
    QList<std::pair<VurAccount, std::optional<Instant>>> synced;
    bool syncedFails = false;
    // These flags are copied into the fake store while it is configured, so they affect only the
    // activation and the read done during construction.
    bool failActivateOnCreate = false;
    bool failReadOnCreate = false;

    // Builds the service from the fixture's dependencies and overrides token loading, the active
    // account and the synced-account hook with lambdas over this test's fields.
    std::unique_ptr<VurSyncService> makeService()
    {
        VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
            fake.byScope.insert(accountScope(accountA.id), syncedHistory(accountA, "111111"));
            fake.byScope.insert(accountScope(accountB.id), syncedHistory(accountB, "222222"));
            // B's seeded history drops its last movement, so B's list is one shorter than A's and
            // a switch between them shows in transactions().size().
            fake.byScope[accountScope(accountB.id)].transactions.removeLast();
            fake.failActivate = failActivateOnCreate;
            fake.failRead = failReadOnCreate;
        });
        // Throws the keychain error when keychainFails is set, and returns nothing when no account
        // is active or the active one has no entry in tokens.
        d.loadToken = [this]() -> std::optional<QString> {
            if (keychainFails)
                throw VurAPIError::keychainUnavailable();
            if (!active || !tokens.contains(active->id))
                return std::nullopt;
            return tokens.value(active->id);
        };
        d.activeAccount = [this] { return active; };
        d.onSyncedAccount = [this](const VurAccount &a, std::optional<Instant> at) {
            // syncedFails makes this hook throw, and start-up must turn that into a failed state.
            if (syncedFails)
                throw std::runtime_error("registry");
            synced.append({a, at});
        };
        return std::make_unique<VurSyncService>(std::move(d));
    }

    // Uses the same prefs and clock as the service, so choices saved here before makeService are
    // what start-up reads.
    SubscriptionDecisionStore decisions() { return SubscriptionDecisionStore(prefs, *clock); }

private Q_SLOTS:
    void init()
    {
        resetService();
        accountA = localAccount("Firma", 'a');
        accountB = localAccount("Osobní", 'b');
        active = accountA;
        // Only A has a token, so activating B reports none.
        tokens = {{accountA.id, QString(64, 'T')}};
        keychainFails = false;
        synced.clear();
        syncedFails = false;
        failActivateOnCreate = failReadOnCreate = false;
    }

    // ---- start-up

    void startShowsTheActiveAccount()
    {
        // A's decision and the automatic-sync preference are written before the service exists, so
        // start-up has to load both.
        QVERIFY(decisions().save(SubscriptionDecision::Confirmed, "svc", accountScope(accountA.id)));
        QVERIFY(prefs.setBoolean(VurSyncService::automaticSyncKey, true));
        const auto service = makeService();

        // Start-up activates the store for A exactly once.
        QCOMPARE(store->activations, (QList<std::optional<QUuid>>{accountA.id}));
        QVERIFY(service->localStoreAvailable());
        QCOMPARE(service->state(), VurSyncState::idle());
        const auto expected = syncedHistory(accountA, "111111");
        QCOMPARE(service->account(), expected.account);
        QCOMPARE(service->transactions(), expected.transactions);
        QCOMPARE(service->lastSuccess(), expected.lastSuccessAt);
        QCOMPARE(service->categories(), expected.categories);
        QCOMPARE(service->manualReserves(), expected.reserves);
        QCOMPARE(service->subscriptionDecisions(), (SubscriptionDecisionMap{{"svc", SubscriptionDecision::Confirmed}}));
        // Start-up binds the account once and reports the stored last success.
        QCOMPARE(synced.size(), 1);
        QCOMPARE(synced.first().second, expected.lastSuccessAt);
        QVERIFY(service->hasToken());
        // Start-up reports offline even though a token and a history exist.
        QVERIFY(service->isOffline());
        QVERIFY(service->automaticSyncEnabled());
        QVERIFY(VurSyncServiceTester::hasAutomaticTask(*service));
    }

    void aStoreThatFailsAtStartIsReportedNeverThrown_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("cannot be opened") << 0;
        QTest::newRow("cannot be activated") << 1;
        QTest::newRow("cannot be read") << 2;
        QTest::newRow("account cannot be bound") << 3;
    }
    // The rows are 0 for a store that does not open, 1 for a throwing activation, 2 for a throwing
    // read and 3 for a throwing synced-account hook; storeOpens is false only for 0.
    void aStoreThatFailsAtStartIsReportedNeverThrown()
    {
        QFETCH(int, failure);
        storeOpens = failure != 0;
        failActivateOnCreate = failure == 1;
        failReadOnCreate = failure == 2;
        syncedFails = failure == 3;
        QVERIFY(prefs.setBoolean(VurSyncService::automaticSyncKey, true));
        const auto service = makeService();

        // All four cases end in the same store-open failure and mark the store unavailable.
        QCOMPARE(service->state(), VurSyncState::failed(storeOpen));
        QVERIFY(!service->localStoreAvailable());
        QVERIFY(VurSyncServiceTester::hasAutomaticTask(*service)); // its runs are refused later
        // When only the hook fails, the history was already read, so emptiness is checked just for
        // the other three cases.
        if (failure != 3) {
            QVERIFY(!service->account());
            QVERIFY(service->transactions().isEmpty());
        }

        // Every store-backed operation now fails with its sentence and writes nothing,
        // also into a store that opened but could not be read whole.
        const std::optional<StoredVurHistory> before =
            store ? std::optional(store->current()) : std::nullopt;
        // Archiving and saving a category both report the write sentence.
        service->archiveCategory(CategoryValue{"expense-software", "Software"});
        QCOMPARE(service->categoryError(), storeWrite);
        QVERIFY(!service->saveCategory(std::nullopt, "Nová", CategoryKind::expense));
        QCOMPARE(service->categoryError(), storeWrite);
        UndoManager undo;
        // An empty batch is refused with the unavailable sentence rather than the write sentence.
        QVERIFY(!service->applyCategoryBatch(CategoryBatch{}, &undo));
        QCOMPARE(service->categoryError(), unavailable);
        QVERIFY(!service->saveManualReserve(ReserveMonth(now), QStringLiteral("100")));
        // Erasing is the one operation here that throws instead of setting an error.
        QVERIFY_THROWS_EXCEPTION(VurHistoryError, service->eraseAccountHistory(accountA.id));
        // store is null when it never opened, which leaves before empty; otherwise none of the
        // calls above may change the stored history.
        if (before)
            QCOMPARE(store->current(), *before);
    }

    void aKeychainThatRefusesAccessIsReported()
    {
        keychainFails = true;
        const auto service = makeService();
        // A keychain error leaves hasToken false and becomes the failed state, while the store
        // stays usable.
        QVERIFY(!service->hasToken());
        QCOMPARE(service->state(),
                 VurSyncState::failed(QStringLiteral("Token nejde přečíst z Klíčenky. Odemkni ji a zkontroluj Nastavení.")));
        QVERIFY(service->localStoreAvailable());

        // A later successful read sets the token but leaves the state for others to replace.
        keychainFails = false;
        service->refreshTokenAvailability();
        QVERIFY(service->hasToken());
        QCOMPARE(service->state().kind(), VurSyncState::Kind::Failed);
    }

    // ---- activation

    void activationReloadsEverythingAndForgetsThePreviousAccount()
    {
        // B's choice and cadence and A's choice are saved before start, and a batch on A leaves an
        // undo step and a notice, so the switch has state to drop.
        const QString scopeB = accountScope(accountB.id);
        QVERIFY(decisions().save(SubscriptionDecision::Excluded, "svc-b", scopeB));
        QVERIFY(decisions().saveCadence(SubscriptionCadence::Yearly, "svc-b", scopeB));
        QVERIFY(decisions().save(SubscriptionDecision::Confirmed, "svc-a", accountScope(accountA.id)));
        const auto service = makeService();
        UndoManager undo;
        const auto a = syncedHistory(accountA, "111111");
        QVERIFY(service->applyCategoryBatch(manualBatch(a, {"1"}, "expense-software"), &undo));
        QVERIFY(undo.canUndo());
        // generation is captured here so the test can show that activation advances it.
        const qint64 generationBefore = service->generation();

        active = accountB;
        service->activateAccount();

        // The store is reactivated for B, and B's three movements, choices and cadence replace
        // A's.
        QCOMPARE(store->activations.last(), std::optional(accountB.id));
        QCOMPARE(service->account()->accountID, QStringLiteral("222222"));
        QCOMPARE(service->transactions().size(), 3);
        QCOMPARE(service->subscriptionDecisions(), (SubscriptionDecisionMap{{"svc-b", SubscriptionDecision::Excluded}}));
        QCOMPARE(service->subscriptionCadences(), (SubscriptionCadenceMap{{"svc-b", SubscriptionCadence::Yearly}}));
        QVERIFY(!service->categoryNotice());
        QVERIFY(!service->hasToken()); // B has no token in the keychain
        QVERIFY(!undo.canUndo());      // A's batch cannot be undone into B's history
        QVERIFY(service->generation() > generationBefore);
        QCOMPARE(service->state(), VurSyncState::idle());
    }

    void activationWithoutAnAccountShowsNothing()
    {
        const auto service = makeService();
        active.reset();
        service->activateAccount();
        // Activation with no account still calls the store, passing an empty id.
        QCOMPARE(store->activations.last(), std::optional<QUuid>());
        QVERIFY(!service->account());
        QVERIFY(service->transactions().isEmpty());
        QVERIFY(!service->hasToken());
        // Without an account and without history the choices live under "demo".
        QVERIFY(decisions().save(SubscriptionDecision::Confirmed, "x", "demo"));
        service->refreshTokenAvailability();
        QVERIFY(service->subscriptionDecisions().isEmpty());
    }

    void aFailedActivationLeavesTheHistoryCleared()
    {
        const auto service = makeService();
        // Set after construction, so start-up succeeds and only the switch to B fails, which
        // clears the shown account, movements and categories.
        store->failActivate = true;
        active = accountB;
        service->activateAccount();
        QCOMPARE(service->state(), VurSyncState::failed(storeOpen));
        QVERIFY(!service->account());
        QVERIFY(service->transactions().isEmpty());
        QVERIFY(service->categories().isEmpty());
    }

    void activationAsksTheGateForTheNewToken_data()
    {
        QTest::addColumn<double>("secondsAhead");
        QTest::addColumn<bool>("known");
        QTest::newRow("token used moments ago") << 20.0 << true;
        QTest::newRow("token unknown to the gate") << 0.0 << false;
    }
    void activationAsksTheGateForTheNewToken()
    {
        QFETCH(double, secondsAhead);
        QFETCH(bool, known);
        const auto service = makeService();
        // The fake client answers per fingerprint. For an unknown one it answers with now, which
        // gives no throttle and leaves the state idle.
        if (known)
            client->nextAllowedByToken.insert(*accountB.tokenFingerprint, now.addingSeconds(secondsAhead));
        active = accountB;
        service->activateAccount();
        QVERIFY(!service->nextRequestAt()); // answered after the activation has finished

        // QTRY_VERIFY spins the event loop until the queued answer arrives.
        QTRY_VERIFY(service->nextRequestAt().has_value());
        QCOMPARE(*service->nextRequestAt(), now.addingSeconds(secondsAhead));
        // A future answer becomes a throttled state that ends at that instant.
        QCOMPARE(service->state(), known ? VurSyncState::throttled(now.addingSeconds(secondsAhead))
                                         : VurSyncState::idle());
    }

    void aSupersededGateAnswerIsDropped()
    {
        const auto service = makeService();
        // A's gate opens in 25 s and B's in 5 s, so the final value shows whose answer was kept.
        client->nextAllowedByToken.insert(*accountA.tokenFingerprint, now.addingSeconds(25));
        client->nextAllowedByToken.insert(*accountB.tokenFingerprint, now.addingSeconds(5));

        // Two switches in quick succession: only the second one's answer counts.
        active = accountB;
        service->activateAccount();
        active = accountA;
        service->activateAccount();
        QTRY_VERIFY(service->nextRequestAt().has_value());
        // The wait gives a late answer for B time to land; the value must still be A's 25 s, and
        // the client saw one request only, for A's fingerprint.
        QTest::qWait(20);
        QCOMPARE(*service->nextRequestAt(), now.addingSeconds(25));
        QCOMPARE(client->askedFor, QStringList{*accountA.tokenFingerprint});

        // A cancel before the answer arrives drops it too.
        active = accountB;
        service->activateAccount();
        // Cancelling right after activating B drops B's pending answer, so nextRequestAt stays
        // empty and the state stays idle.
        service->cancelSync();
        QTest::qWait(20);
        QVERIFY(!service->nextRequestAt());
        QCOMPARE(service->state(), VurSyncState::idle());
    }

    // ---- token change and erasing

    void resetForTokenChangeInvalidatesTheBookmarkAndDeletesTheBinding()
    {
        const auto service = makeService();
        // A stored binding and an undo step from a batch are both set up here, and the reset must
        // discard both.
        binding->save({QString(64, 'c'), QString(64, 'a'), "r1"});
        UndoManager undo;
        QVERIFY(service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"2"}, "expense-travel"), &undo));

        // The reset invalidates the bookmark once, deletes the binding, clears undo and leaves the
        // state idle with an unusable bookmark.
        service->resetForTokenChange();
        QCOMPARE(store->invalidations, 1);
        QVERIFY(!binding->load());
        QVERIFY(!undo.canUndo());
        QCOMPARE(service->state(), VurSyncState::idle());
        QVERIFY(!service->storedHistory().bookmarkUsable);
    }

    void aFailedResetSaysTheWriteSentenceAndStillDeletesTheBinding()
    {
        const auto service = makeService();
        binding->save({"f", "k", "r"});
        // Even when invalidation fails and the state shows the write sentence, the binding is
        // still deleted.
        store->failInvalidate = true;
        service->resetForTokenChange();
        QCOMPARE(service->state(), VurSyncState::failed(storeWrite));
        QVERIFY(!binding->load());
    }

    void erasingOneAccountRemovesItsHistoryAndItsChoicesOnly()
    {
        const QString scopeA = accountScope(accountA.id), scopeB = accountScope(accountB.id);
        QVERIFY(decisions().save(SubscriptionDecision::Confirmed, "x", scopeA));
        QVERIFY(decisions().save(SubscriptionDecision::Confirmed, "y", scopeB));
        const auto service = makeService();
        const auto shownBefore = service->transactions();

        // Erasing B while A is shown removes B's stored history and choices, keeps A's, and
        // reloads nothing.
        service->eraseAccountHistory(accountB.id);
        QVERIFY(!store->byScope.contains(scopeB));
        QVERIFY(decisions().read(scopeB).isEmpty());
        QCOMPARE(decisions().read(scopeA).size(), 1);
        QVERIFY(store->byScope.contains(scopeA));
        QCOMPARE(service->transactions(), shownBefore); // nothing reloaded

        // An account without stored history is erased just as well.
        const QUuid stranger = QUuid::createUuid();
        QVERIFY(decisions().save(SubscriptionDecision::Excluded, "z", accountScope(stranger)));
        // An account never seen before, with no stored history, still has its choices removed.
        service->eraseAccountHistory(stranger);
        QVERIFY(decisions().read(accountScope(stranger)).isEmpty());
    }

    void aStoreThatCannotEraseKeepsTheChoices()
    {
        const QString scopeB = accountScope(accountB.id);
        QVERIFY(decisions().save(SubscriptionDecision::Confirmed, "y", scopeB));
        const auto service = makeService();
        store->failClear = true;
        // When the store cannot clear, the error propagates and B's choices survive.
        QVERIFY_THROWS_EXCEPTION(VurHistoryError, service->eraseAccountHistory(accountB.id));
        QCOMPARE(decisions().read(scopeB).size(), 1);
    }

    // ---- categories

    void archivingToggles()
    {
        const auto service = makeService();
        auto software = service->categories().first();
        // Archiving a category that is already archived unarchives it, and no error is set.
        service->archiveCategory(software);
        QVERIFY(service->categories().first().isArchived);
        service->archiveCategory(service->categories().first());
        QVERIFY(!service->categories().first().isArchived);
        QVERIFY(!service->categoryError());
    }

    void categoryFailuresHaveTheirSentences_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");
        using K = CategorizationError::Kind;
        // Each row pairs a CategorizationError kind with its sentence; a store write failure and
        // any other exception both fall back to the write sentence.
        const auto row = [](const char *name, K kind, const char *sentence) {
            QTest::newRow(name) << std::make_exception_ptr(CategorizationError(kind)) << QString::fromUtf8(sentence);
        };
        row("invalid name", K::invalidName, "Napiš název do 60 znaků. Token sem nepatří.");
        row("duplicate name", K::duplicateName, "Takovou kategorii už v téhle skupině máš. Zvol jiný název.");
        row("invalid rule", K::invalidRule,
            "Vyplň hledaný text do 120 znaků a vyber odpovídající kategorii. Token sem nepatří.");
        row("unavailable category", K::unavailableCategory,
            "Vyber aktivní kategorii pro příjem nebo výdaj podle částky pohybu.");
        row("missing movement", K::missingTransaction, "Pohyb už není v aktivní historii. Zkus seznam znovu otevřít.");
        row("split", K::splitProtected,
            "Pohyb je rozdělený mezi více kategorií. Uprav nebo odeber rozdělení v detailu pohybu.");
        QTest::newRow("store write") << std::make_exception_ptr(VurHistoryError::writeFailed()) << storeWrite;
        QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("x")) << storeWrite;
    }
    void categoryFailuresHaveTheirSentences()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, sentence);
        const auto service = makeService();
        const auto before = service->categories();
        // nextWriteError makes the store's next write throw the given exception, and it is set
        // again before the archive call.
        store->nextWriteError = error;
        QVERIFY(!service->saveCategory(std::nullopt, "Nová", CategoryKind::expense));
        QCOMPARE(service->categoryError(), sentence);
        // A refused save leaves the shown categories unchanged.
        QCOMPARE(service->categories(), before);

        store->nextWriteError = error;
        service->archiveCategory(before.first());
        QCOMPARE(service->categoryError(), sentence);
    }

    void aDuplicateNameIsRefusedAndASuccessClearsTheError()
    {
        const auto service = makeService();
        // "software" clashes with the existing "Software" expense category despite the different
        // case, but the same name is accepted as income, so names must differ only within a kind;
        // the list grows from 3 to 4.
        QVERIFY(!service->saveCategory(std::nullopt, "software", CategoryKind::expense));
        QCOMPARE(service->categoryError(),
                 QStringLiteral("Takovou kategorii už v téhle skupině máš. Zvol jiný název."));
        QVERIFY(service->saveCategory(std::nullopt, "software", CategoryKind::income));
        QVERIFY(!service->categoryError());
        QCOMPARE(service->categories().size(), 4);
    }

    void aSaveWhoseReloadFailsReportsTheWriteSentence()
    {
        const auto service = makeService();
        store->failRead = true;
        // The write lands and the store holds 4 categories, but the failed reload keeps the shown
        // list at 3 and reports the write sentence.
        QVERIFY(!service->saveCategory(std::nullopt, "Nová", CategoryKind::expense));
        QCOMPARE(service->categoryError(), storeWrite);
        QCOMPARE(service->categories().size(), 3); // the shown history is the previous one
        QCOMPARE(store->current().categories.size(), 4);
    }

    // ---- batches with undo and redo

    void aBatchIsUndoneAndRedoneThroughTheUndoManager()
    {
        const auto service = makeService();
        UndoManager undo;
        const auto batch = manualBatch(syncedHistory(accountA, "1"), {"1", "2", "3"}, "expense-software");
        // Applying sets a notice made of the title, the count 3 and batchEnding, marks the rows as
        // manual, and registers an undo action named after the batch title; the service keeps the
        // undo manager it was given.
        QVERIFY(service->applyCategoryBatch(batch, &undo));
        QCOMPARE(service->categoryNotice(), "Hromadné zařazení · pohyby: 3" + batchEnding);
        QCOMPARE(service->transactions()[0].categoryID, QStringLiteral("expense-software"));
        QVERIFY(service->transactions()[0].isManualCategory);
        QCOMPARE(undo.undoActionName(), QStringLiteral("Hromadné zařazení"));
        QCOMPARE(service->categoryUndoManager(), &undo);

        // Undo restores the seeded movements and changes the notice prefix; redo reapplies the
        // batch under a third prefix.
        undo.undo();
        QCOMPARE(service->categoryNotice(), "Vrácení změny · pohyby: 3" + batchEnding);
        QCOMPARE(service->transactions(), syncedHistory(accountA, "1").transactions);
        QVERIFY(!undo.canUndo());
        QCOMPARE(undo.redoActionName(), QStringLiteral("Hromadné zařazení"));

        undo.redo();
        QCOMPARE(service->categoryNotice(), "Opakování změny · pohyby: 3" + batchEnding);
        QCOMPARE(service->transactions()[2].categoryID, QStringLiteral("expense-software"));
        QVERIFY(undo.canUndo());
        QVERIFY(!undo.canRedo());
    }

    void anEmptyBatchGetsANoticeButNoUndoStep()
    {
        const auto service = makeService();
        UndoManager undo;
        CategoryBatch empty;
        empty.title = QStringLiteral("Použití pravidel na historii");
        // An empty batch succeeds with a count of 0 but registers no undo step.
        QVERIFY(service->applyCategoryBatch(empty, &undo));
        QCOMPARE(service->categoryNotice(), "Použití pravidel na historii · pohyby: 0" + batchEnding);
        QVERIFY(!undo.canUndo());
    }

    void batchFailuresHaveTheirSentences_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");
        using K = CategoryBatchError::Kind;
        const auto row = [](const char *name, K kind, const char *sentence) {
            QTest::newRow(name) << std::make_exception_ptr(CategoryBatchError(kind)) << QString::fromUtf8(sentence);
        };
        row("missing rows", K::missingRows, "Vybrané pohyby už nejsou dostupné. Vyber je znovu.");
        row("invalid category", K::invalidCategory,
            "Vyber aktivní kategorii odpovídající všem vybraným částkám. Příjmy a výdaje zařazuj zvlášť.");
        row("stale", K::stale,
            "Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme nepřepsali; připrav nový "
            "náhled.");
        row("unavailable", K::unavailable,
            "Hromadná změna teď není dostupná. Počkej na dokončení synchronizace a zkus to znovu.");
        row("split", K::splitProtected,
            "Výběr obsahuje rozdělený pohyb. Jeho kategorie uprav v detailu nebo ho z výběru odeber.");
        QTest::newRow("store write") << std::make_exception_ptr(VurHistoryError::writeFailed()) << storeWrite;
    }
    void batchFailuresHaveTheirSentences()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, sentence);
        const auto service = makeService();
        UndoManager undo;
        // Whatever the write throws, the batch fails with that error's sentence, no notice and no
        // undo step.
        store->nextWriteError = error;
        QVERIFY(!service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1"}, "expense-travel"), &undo));
        QCOMPARE(service->categoryError(), sentence);
        QVERIFY(!service->categoryNotice());
        QVERIFY(!undo.canUndo());
    }

    void aBatchWhileSynchronisingIsRefused()
    {
        const auto service = makeService();
        UndoManager undo;
        // The tester flips the running flag directly, and the batch is then refused before any
        // store write.
        VurSyncServiceTester::setSyncRunning(*service, true);
        const int writes = store->writes;
        QVERIFY(!service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1"}, "expense-travel"), &undo));
        QCOMPARE(service->categoryError(), unavailable);
        QCOMPARE(store->writes, writes);
    }

    // A batch whose write was stored but whose reload failed can still be undone.
    void aStoredBatchKeepsItsUndoStepWhenTheReloadFails()
    {
        const auto service = makeService();
        UndoManager undo;
        // With reads failing, the batch's write still lands, so an undo step is registered even
        // though the call returns false and shows the write sentence.
        store->failRead = true;
        QVERIFY(!service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1", "2"}, "expense-travel"), &undo));
        QCOMPARE(service->categoryError(), storeWrite);
        QVERIFY(!service->categoryNotice());
        QCOMPARE(store->current().transactions[0].categoryID, QStringLiteral("expense-travel"));
        QVERIFY(undo.canUndo());

        store->failRead = false;
        // Once reads work again, undo restores both the store and the shown list and reports 2
        // movements.
        undo.undo();
        QCOMPARE(store->current().transactions, syncedHistory(accountA, "1").transactions);
        QCOMPARE(service->transactions(), syncedHistory(accountA, "1").transactions);
        QCOMPARE(service->categoryNotice(), "Vrácení změny · pohyby: 2" + batchEnding);
    }

    // An undo or redo refused because a synchronisation runs stays available.
    void anUndoRefusedDuringASynchronisationIsKept()
    {
        const auto service = makeService();
        UndoManager undo;
        QVERIFY(service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1"}, "expense-travel"), &undo));

        VurSyncServiceTester::setSyncRunning(*service, true);
        // A refused undo stays on the undo stack and creates no redo step, and the movement keeps
        // its category.
        undo.undo();
        QCOMPARE(service->categoryError(), unavailable);
        QVERIFY(undo.canUndo());
        QVERIFY(!undo.canRedo());
        QCOMPARE(service->transactions()[0].categoryID, QStringLiteral("expense-travel"));

        VurSyncServiceTester::setSyncRunning(*service, false);
        undo.undo();
        QVERIFY(!service->transactions()[0].categoryID);
        QVERIFY(undo.canRedo());

        VurSyncServiceTester::setSyncRunning(*service, true);
        // A redo refused in the same way also stays available.
        undo.redo();
        QVERIFY(undo.canRedo());
        VurSyncServiceTester::setSyncRunning(*service, false);
        undo.redo();
        QCOMPARE(service->categoryNotice(), "Opakování změny · pohyby: 1" + batchEnding);
        QVERIFY(!undo.canRedo());
    }

    void anUndoThatNoLongerFitsTheHistoryIsDropped()
    {
        const auto service = makeService();
        UndoManager undo;
        QVERIFY(service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1"}, "expense-travel"), &undo));
        // Changing the stored row after the batch makes the undo stale, so it reports the stale
        // sentence and is dropped from the stack.
        store->current().transactions[0].categoryID = "expense-software"; // changed behind the batch's back
        undo.undo();
        QCOMPARE(service->categoryError(),
                 QStringLiteral("Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme "
                                "nepřepsali; připrav nový náhled."));
        QVERIFY(!undo.canUndo());
    }

    // ---- notifications

    void valuesNotifyOnlyOnARealChange()
    {
        const auto service = makeService();
        QSignalSpy transactions(service.get(), &VurSyncService::transactionsChanged);
        QSignalSpy categories(service.get(), &VurSyncService::categoriesChanged);
        QSignalSpy state(service.get(), &VurSyncService::stateChanged);
        QSignalSpy token(service.get(), &VurSyncService::hasTokenChanged);
        QSignalSpy error(service.get(), &VurSyncService::categoryErrorChanged);
        QSignalSpy notice(service.get(), &VurSyncService::categoryNoticeChanged);
        QSignalSpy stored(service.get(), &VurSyncService::storedHistoryChanged);

        // Cancelling an idle service and re-reading an unchanged token emit nothing. Each archive
        // changes the categories once, and the movements stay as they were.
        service->cancelSync();
        service->refreshTokenAvailability();
        service->archiveCategory(service->categories().first());
        service->archiveCategory(service->categories().first());
        QCOMPARE(state.count(), 0);
        QCOMPARE(token.count(), 0);
        QCOMPARE(error.count(), 0);
        QCOMPARE(transactions.count(), 0);
        QCOMPARE(categories.count(), 2);
        QCOMPARE(stored.count(), 2); // the stored history notifies on every reload

        UndoManager undo;
        // A batch changes the movements and sets a notice; the rejected duplicate save then
        // changes the notice once more and sets the error.
        QVERIFY(service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1"}, "expense-travel"), &undo));
        QCOMPARE(transactions.count(), 1);
        QCOMPARE(categories.count(), 2);
        QCOMPARE(notice.count(), 1);
        service->saveCategory(std::nullopt, "software", CategoryKind::expense); // duplicate
        QCOMPARE(notice.count(), 2);
        QCOMPARE(error.count(), 1);

        // Removing A's token flips hasToken once, and the second refresh sees no change.
        tokens.clear();
        service->refreshTokenAvailability();
        service->refreshTokenAvailability();
        QCOMPARE(token.count(), 1);
    }

    void transactionsRevisionMovesWithTheList()
    {
        const auto service = makeService();
        QSignalSpy transactions(service.get(), &VurSyncService::transactionsChanged);
        // The revision is compared with its own starting value rather than with a fixed number.
        const quint64 start = service->transactionsRevision();
        service->archiveCategory(service->categories().first()); // reloads; the movements stay
        QCOMPARE(service->transactionsRevision(), start);

        UndoManager undo;
        QVERIFY(service->applyCategoryBatch(manualBatch(syncedHistory(accountA, "1"), {"1"}, "expense-travel"), &undo));
        QCOMPARE(transactions.count(), 1);
        // The batch and its undo each change the movement list, so the revision rises by one for
        // each, matching the signal count.
        QCOMPARE(service->transactionsRevision(), start + 1);
        undo.undo();
        QCOMPARE(transactions.count(), 2);
        QCOMPARE(service->transactionsRevision(), start + 2);
    }

};

// Builds main on a QCoreApplication with no GUI, which still gives QTRY_VERIFY and qWait an event
// loop to deliver the gate answers.
QTEST_GUILESS_MAIN(VurSyncServiceTest)
#include "tst_vur_sync_service.moc"
