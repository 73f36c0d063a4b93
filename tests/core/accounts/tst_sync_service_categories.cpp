/*
 * Tests VurSyncService's operations on categories, sorting rules, movement splits, batch previews,
 * manual tax reserves and clearing local data. Most tests run against the fake store from
 * FakeStoreServiceFixture, and the last group runs against RealStoreServiceFixture. makeService
 * wires the service to a seeded history and to test callbacks, and run drives one Op with
 * arguments the store would accept. Failures are injected through the fixture's store fields
 * (nextWriteError, failRead, failClear) and through storeOpens. Each test then checks the sentence
 * shown to the user, how often each signal fired, and that the stored history did not change.
 */
#include "core/accounts/account_scope.h"
#include "core/categories/categorization_error.h"
#include "core/bank/movement_split_error.h"
#include "core/kit/undo_manager.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"
#include "support/sync_service_fixture.h"
#include "support/vur_sync_service_tester.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// Expected for write failures, storage and unreadable-history errors, error kinds an operation
// does not recognise, and rule or reserve operations without a store.
const QString writeFailedSentence = QStringLiteral("Data se nepodařilo uložit do lokální historie. "
                                                   "Poslední uložená data zůstávají dostupná. Zkontroluj volné místo a zkus Sync znovu.");
// Expected when a preview is refused while a synchronisation runs or no store is open.
const QString batchUnavailable =
    QStringLiteral("Hromadná změna teď není dostupná. Počkej na dokončení synchronizace a zkus to znovu.");
// Expected for a stale split error from the store, and also when a split is saved during a sync,
// without a store, or against an outdated scope or row.
const QString splitStale =
    QStringLiteral("Pohyb nebo aktivní účet se mezitím změnil. Nic jsme nepřepsali; otevři rozdělení znovu.");
// Expected when a split is attempted on a movement to the synced account or to a listed own
// account.
const QString splitTransfer =
    QStringLiteral("Vlastní převody se do kategorií nerozdělují. Nejsou součástí příjmů ani výdajů.");
// Expected both for input the parser rejects and for a ManualReserveError raised by the store.
const QString amountSentence =
    QStringLiteral("Napiš nezápornou částku v Kč, nejvýše se dvěma desetinnými místy. Pro vynulování napiš 0.");
// Expected as localDataNotice after a clear that fully succeeds.
const QString clearedNotice = QStringLiteral("Lokální historie je smazaná. Token v Klíčence zůstává.");
// The synced account and a listed IBAN of another own account (0800/19-2000145399).
const QString ownAccountID = QStringLiteral("111111");
// Listed in transferAccounts next to an entry that is not an IBAN, and movement 5 is still
// recognised as an own transfer.
const QString ownIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");

template <typename E>
std::exception_ptr error(E e)
{
    // Wrapping each error in an exception_ptr lets rows of different error types share one data
    // column.
    return std::make_exception_ptr(e);
}

Instant pragueNoon(int year, int month, int day)
{
    // Fixes the time at 12:00 Prague time on the given day. The tests build ReserveMonth values
    // from it, and it gives the month shown in the notices.
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone("Europe/Prague")));
}

// Movement 3 goes to the synced account itself, movement 5 to a listed own account.
StoredVurHistory history(const LocalVurAccount &local)
{
    // Index 2 is movement 3 and index 4 is the appended movement 5, so the fixture history holds
    // four movements before the append. The failed-clear test relies on the total of five.
    StoredVurHistory h = storedHistory(local, ownAccountID);
    h.transactions.append(movement("5", "-300"));
    // The contra account is the synced account itself, which makes movement 3 an own transfer.
    h.transactions[2].contraAccount = ownAccountID;
    h.transactions[2].contraBankCode = QStringLiteral("2010");
    // This account and bank code are the ones encoded in ownIBAN, which transferAccounts lists.
    h.transactions[4].contraAccount = QStringLiteral("19-2000145399");
    h.transactions[4].contraBankCode = QStringLiteral("0800");
    // Each rule matches one merchant, so a rule preview on this history proposes exactly two
    // changes.
    h.rules = {RuleValue{"rule-a", RuleField::merchant, "Obchod 1", RuleAmountSign::any, "expense-software", 0, true},
               RuleValue{"rule-b", RuleField::merchant, "Obchod 2", RuleAmountSign::any, "expense-travel", 1, true}};
    return h;
}

MovementSplit splitOf(const VurTransaction &row)
{
    // Splits the absolute amount while the split keeps the signed total. For a movement of -300
    // the parts are 10 and 290, both positive and summing to 300.
    const Decimal total = row.amount.isNegative() ? Decimal::fromInt(0) - row.amount : row.amount;
    const Decimal first = Decimal::fromInt(10);
    return MovementSplit{row.amount, row.currency,
                         {{QStringLiteral("expense-software"), first},
                          {QStringLiteral("expense-travel"), total - first}}};
}

// One value per service operation that run can drive; Q_DECLARE_METATYPE below lets it serve as a
// data column.
enum class Op { saveRule, deleteRule, moveRule, assign, saveSplit, previewIds, previewRules };

} // namespace

Q_DECLARE_METATYPE(Op)

class SyncServiceCategoriesTest : public QObject, private FakeStoreServiceFixture {
    Q_OBJECT

private:
    // Returned by the activeAccount callback, so what a test sets here is what the service treats
    // as active. init resets it.
    LocalVurAccount local;
    // Counts successful calls of onClearHistory; clearing tests expect exactly one.
    int historyClears = 0;
    // When set, onClearHistory throws instead of counting, standing in for a failing registry step
    // during a clear.
    bool historyClearFails = false;

    std::unique_ptr<VurSyncService> makeService()
    {
        // Seeds the fake store with history(local) under the account's scope, so every service
        // built here starts with the five movements and two rules.
        VurSyncService::Dependencies d = serviceDependencies(
            [this](FakeSyncHistoryStore &fake) { fake.byScope.insert(accountScope(local.id), history(local)); });
        // A 64-character token is always present, so no test depends on a missing token.
        d.loadToken = [] { return std::optional<QString>(QString(64, 'T')); };
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        d.onClearHistory = [this] {
            if (historyClearFails)
                throw std::runtime_error("registry");
            ++historyClears;
        };
        d.transferAccounts = [] { return QStringList{QStringLiteral("not an IBAN"), ownIBAN}; };
        return std::make_unique<VurSyncService>(std::move(d));
    }

    // Linear search over the service's current list; an unknown id yields a default-constructed
    // transaction.
    static VurTransaction row(const VurSyncService &service, const QString &id)
    {
        const VurTransactionList rows = service.transactions();
        for (const VurTransaction &t : rows)
            if (t.id == id)
                return t;
        return {};
    }

    // Runs one operation with arguments the store would accept; true when it reports success.
    bool run(VurSyncService &service, Op op)
    {
        // The rule is taken from a fresh history(local), not from the service, so it always
        // carries rule-a's stored values.
        const RuleValue ruleA = history(local).rules.first();
        switch (op) {
        case Op::saveRule: {
            RuleValue edited = ruleA;
            edited.pattern = QStringLiteral("Obchod 4");
            return service.saveRule(edited);
        }
        // deleteRule, moveRule and assignCategory return nothing, so success is read as the
        // absence of a category error afterwards.
        case Op::deleteRule:
            service.deleteRule(ruleA);
            return !service.categoryError();
        case Op::moveRule:
            service.moveRule(ruleA, 1);
            return !service.categoryError();
        case Op::assign:
            service.assignCategory(QStringLiteral("1"), QStringLiteral("expense-travel"), true);
            return !service.categoryError();
        case Op::saveSplit: {
            // Splits the row as the service currently shows it and passes the current split scope.
            // An empty string is passed when there is no scope, which the service then has to
            // refuse.
            const VurTransaction shown = row(service, QStringLiteral("1"));
            return service.saveSplit(splitOf(shown), shown, service.splitScope().value_or(QString()));
        }
        case Op::previewIds:
            // Previews report success by returning a batch; an empty optional means they were
            // refused.
            return service.previewCategoryBatch({QStringLiteral("1")}, QStringLiteral("expense-travel")).has_value();
        case Op::previewRules:
            return service.previewRuleBatch(false).has_value();
        }
        return false;
    }

    // An earlier success notice every operation must clear.
    static void leaveNotice(VurSyncService &service)
    {
        // Applying an empty batch without an undo manager succeeds and sets a category notice.
        // Failure tests then expect that notice to be cleared exactly once.
        QVERIFY(service.applyCategoryBatch(CategoryBatch{}, nullptr));
        QVERIFY(service.categoryNotice());
    }

private Q_SLOTS:
    void init()
    {
        // QTest calls init before every test function, so each starts with a fresh fixture, a
        // 64-character account key and clearing that succeeds.
        resetService();
        local = LocalVurAccount();
        local.label = QStringLiteral("Firma");
        local.accountKey = QString(64, 'a');
        historyClears = 0;
        historyClearFails = false;
    }

    // ---- failures of the store become one sentence each

    void aStoreFailureBecomesItsSentence_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("sentence");

        using C = CategorizationError::Kind;
        using S = MovementSplitError::Kind;
        using B = CategoryBatchError::Kind;
        // Helpers that turn each error kind into an exception_ptr for the failure column.
        const auto cat = [](C k) { return error(CategorizationError(k)); };
        const auto split = [](S k) { return error(MovementSplitError(k)); };
        const auto batch = [](B k) { return error(CategoryBatchError(k)); };

        QTest::newRow("rule: invalid") << Op::saveRule << cat(C::invalidRule)
                                       << "Vyplň hledaný text do 120 znaků a vyber odpovídající kategorii. Token sem "
                                          "nepatří.";
        // A write failure, a generic storage error and an unreadable history all map to the same
        // sentence.
        QTest::newRow("rule: write") << Op::saveRule << error(VurHistoryError::writeFailed()) << writeFailedSentence;
        QTest::newRow("rule: storage") << Op::saveRule << error(HistoryStorageError("disk")) << writeFailedSentence;
        QTest::newRow("rule: unreadable") << Op::saveRule << error(VurHistoryError::unreadable()) << writeFailedSentence;
        QTest::newRow("delete: write") << Op::deleteRule << error(VurHistoryError::writeFailed()) << writeFailedSentence;
        QTest::newRow("move: write") << Op::moveRule << error(VurHistoryError::writeFailed()) << writeFailedSentence;
        QTest::newRow("assign: category") << Op::assign << cat(C::unavailableCategory)
                                          << "Vyber aktivní kategorii pro příjem nebo výdaj podle částky pohybu.";
        QTest::newRow("assign: missing") << Op::assign << cat(C::missingTransaction)
                                         << "Pohyb už není v aktivní historii. Zkus seznam znovu otevřít.";
        QTest::newRow("assign: split") << Op::assign << cat(C::splitProtected)
                                       << "Pohyb je rozdělený mezi více kategorií. Uprav nebo odeber rozdělení v "
                                          "detailu pohybu.";
        QTest::newRow("assign: write") << Op::assign << error(VurHistoryError::writeFailed()) << writeFailedSentence;
        QTest::newRow("split: invalid") << Op::saveSplit << split(S::invalid)
                                        << "Rozděl celou částku mezi 2 až 10 různých kategorií. Každá část musí být "
                                           "kladná a součet musí přesně odpovídat pohybu.";
        QTest::newRow("split: category") << Op::saveSplit << split(S::category)
                                         << "Vyber dostupné kategorie odpovídající příjmu nebo výdaji.";
        QTest::newRow("split: stale") << Op::saveSplit << split(S::stale) << splitStale;
        QTest::newRow("split: write") << Op::saveSplit << error(VurHistoryError::writeFailed()) << writeFailedSentence;
        // A categorisation error is not a split error, so the split operation falls back to the
        // write-failure sentence.
        QTest::newRow("split: other error") << Op::saveSplit << cat(C::invalidName) << writeFailedSentence;
        QTest::newRow("preview: missing") << Op::previewIds << batch(B::missingRows)
                                          << "Vybrané pohyby už nejsou dostupné. Vyber je znovu.";
        QTest::newRow("preview: category") << Op::previewIds << batch(B::invalidCategory)
                                           << "Vyber aktivní kategorii odpovídající všem vybraným částkám. Příjmy a "
                                              "výdaje zařazuj zvlášť.";
        QTest::newRow("preview: stale") << Op::previewIds << batch(B::stale)
                                        << "Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme "
                                           "nepřepsali; připrav nový náhled.";
        // An unavailable batch gets the same sentence as a preview refused during a sync or
        // without a store.
        QTest::newRow("preview: unavailable") << Op::previewIds << batch(B::unavailable) << batchUnavailable;
        QTest::newRow("preview: split") << Op::previewIds << batch(B::splitProtected)
                                        << "Výběr obsahuje rozdělený pohyb. Jeho kategorie uprav v detailu nebo ho z "
                                           "výběru odeber.";
        // As for splits, an error kind a preview does not recognise ends in the write-failure
        // sentence.
        QTest::newRow("preview: other error") << Op::previewIds << cat(C::invalidRule) << writeFailedSentence;
        QTest::newRow("rule preview: unavailable") << Op::previewRules << batch(B::unavailable) << batchUnavailable;
        QTest::newRow("rule preview: unreadable") << Op::previewRules << error(VurHistoryError::unreadable())
                                                  << writeFailedSentence;
    }
    void aStoreFailureBecomesItsSentence()
    {
        QFETCH(Op, op);
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, sentence);
        const auto service = makeService();
        // The notice is left before the spies start, so notices.count() counts only the clearing
        // done by the failing operation.
        leaveNotice(*service);
        const StoredVurHistory before = store->current();
        QSignalSpy notices(service.get(), &VurSyncService::categoryNoticeChanged);
        QSignalSpy errors(service.get(), &VurSyncService::categoryErrorChanged);
        QSignalSpy rules(service.get(), &VurSyncService::sortingRulesChanged);
        QSignalSpy rows(service.get(), &VurSyncService::transactionsChanged);

        // The fake store throws this on its next write or preview and then resets the field. The
        // check below uses that reset to prove the store was reached.
        store->nextWriteError = failure;
        QVERIFY(!run(*service, op));

        QVERIFY(!store->nextWriteError); // the store was asked
        // Exactly one error change, the notice cleared once, the store and the service's copy
        // unchanged, and no rule or row signal: a failure publishes nothing but its sentence.
        QCOMPARE(service->categoryError(), OptionalText(sentence));
        QCOMPARE(errors.count(), 1);
        QVERIFY(!service->categoryNotice());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(store->current(), before);
        QCOMPARE(service->storedHistory(), before);
        QCOMPARE(rules.count(), 0);
        QCOMPARE(rows.count(), 0);
    }

    void aRefusedOperationNeverReachesTheStore_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("withoutStore"); // else a synchronisation is running
        QTest::addColumn<QString>("sentence");
        QTest::newRow("split while syncing") << Op::saveSplit << false << splitStale;
        QTest::newRow("preview while syncing") << Op::previewIds << false << batchUnavailable;
        QTest::newRow("rule preview while syncing") << Op::previewRules << false << batchUnavailable;
        // Without a store, rule and assignment operations report a write failure, while splits and
        // previews keep their own refusal sentences.
        QTest::newRow("rule without store") << Op::saveRule << true << writeFailedSentence;
        QTest::newRow("delete without store") << Op::deleteRule << true << writeFailedSentence;
        QTest::newRow("move without store") << Op::moveRule << true << writeFailedSentence;
        QTest::newRow("assign without store") << Op::assign << true << writeFailedSentence;
        QTest::newRow("split without store") << Op::saveSplit << true << splitStale;
        QTest::newRow("preview without store") << Op::previewIds << true << batchUnavailable;
        QTest::newRow("rule preview without store") << Op::previewRules << true << batchUnavailable;
    }
    void aRefusedOperationNeverReachesTheStore()
    {
        QFETCH(Op, op);
        QFETCH(bool, withoutStore);
        QFETCH(QString, sentence);
        // With storeOpens false the fixture opens no store, so store may be null and the call
        // counts are compared only when a run is active.
        storeOpens = !withoutStore;
        const auto service = makeService();
        int calls = 0;
        if (!withoutStore) {
            // Starts a sync run; the writes and previews made up to here are the baseline, so any
            // call made by the refused operation would raise the sum.
            VurSyncServiceTester::startRun(*service, false);
            calls = store->writes + store->previews;
        }
        QVERIFY(!run(*service, op));
        QCOMPARE(service->categoryError(), OptionalText(sentence));
        if (!withoutStore)
            QCOMPARE(store->writes + store->previews, calls);
    }

    void rulesAndAssignmentsGoOnDuringASynchronisation()
    {
        // Unlike splits and previews, rule edits and manual assignments are accepted while a run
        // is active, and the assignment is visible at once.
        const auto service = makeService();
        VurSyncServiceTester::startRun(*service, false);
        QVERIFY(run(*service, Op::saveRule));
        QVERIFY(run(*service, Op::assign));
        QCOMPARE(row(*service, QStringLiteral("1")).categoryID, OptionalText(QStringLiteral("expense-travel")));
    }

    void aFailedReloadAfterAWriteIsReported()
    {
        const auto service = makeService();
        const RuleValueList shown = service->sortingRules();
        // The write succeeds but the reload after it fails. The service reports the write-failure
        // sentence and keeps showing the rules it had before, even though the store holds the
        // edit.
        store->failRead = true;
        QVERIFY(!run(*service, Op::saveRule));
        QCOMPARE(service->categoryError(), OptionalText(writeFailedSentence));
        QCOMPARE(store->current().rules.first().pattern, QStringLiteral("Obchod 4")); // stored all the same
        QCOMPARE(service->sortingRules(), shown);
    }

    // ---- successes publish the change once

    void rulesAreSavedMovedAndDeleted()
    {
        const auto service = makeService();
        // Assigning to an unknown id leaves a category error, so the following successful save has
        // to clear it.
        service->assignCategory(QStringLiteral("404"), std::nullopt, true); // an earlier error
        QVERIFY(service->categoryError());
        QSignalSpy rules(service.get(), &VurSyncService::sortingRulesChanged);
        QSignalSpy rows(service.get(), &VurSyncService::transactionsChanged);

        // After saving, the new rule is the last of three, whatever order value it carries.
        const RuleValue added{"rule-c", RuleField::message, "nájem", RuleAmountSign::expense, "expense-travel", 0, true};
        QVERIFY(service->saveRule(added));
        QVERIFY(!service->categoryError());
        QCOMPARE(rules.count(), 1);
        QCOMPARE(service->sortingRules().size(), 3);
        QCOMPARE(service->sortingRules().last().id, added.id);

        // Moving by -1 takes the rule from index 2 to index 1 and publishes the rules once more.
        service->moveRule(added, -1);
        QCOMPARE(rules.count(), 2);
        QCOMPARE(service->sortingRules().at(1).id, added.id);

        service->moveRule(added, 5); // past the end: nothing changes, nothing is announced
        QVERIFY(!service->categoryError());
        QCOMPARE(rules.count(), 2);

        // Deleting brings the list back to two. Rule operations never emit transactionsChanged,
        // even though rules decide categories.
        service->deleteRule(added);
        QCOMPARE(rules.count(), 3);
        QCOMPARE(service->sortingRules().size(), 2);
        QCOMPARE(rows.count(), 0);
    }

    void anAssignmentIsPublishedOncePerRealChange()
    {
        const auto service = makeService();
        QSignalSpy rows(service.get(), &VurSyncService::transactionsChanged);
        QSignalSpy categories(service.get(), &VurSyncService::categoriesChanged);
        // The first assignment changes row 2, marks it manual and publishes the rows once.
        service->assignCategory(QStringLiteral("2"), QStringLiteral("expense-software"), true);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(row(*service, QStringLiteral("2")).categoryID, OptionalText(QStringLiteral("expense-software")));
        QVERIFY(row(*service, QStringLiteral("2")).isManualCategory);
        // Repeating the same assignment changes nothing, so no signal follows, and
        // categoriesChanged never fires for assignments.
        service->assignCategory(QStringLiteral("2"), QStringLiteral("expense-software"), true);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(categories.count(), 0);
        QVERIFY(!service->categoryError());
    }

    void ownTransfersAreNotSplit_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("removing");
        QTest::addColumn<bool>("refused");
        // Movement 3 goes to the synced account and movement 5 to the account behind ownIBAN; both
        // are refused.
        QTest::newRow("to the synced account") << "3" << false << true;
        QTest::newRow("to a listed own account") << "5" << false << true;
        // Removing a split (a null split) from a transfer is allowed and writes once.
        QTest::newRow("removing a transfer's split") << "3" << true << false;
        QTest::newRow("an ordinary payment") << "2" << false << false;
    }
    void ownTransfersAreNotSplit()
    {
        QFETCH(QString, id);
        QFETCH(bool, removing);
        QFETCH(bool, refused);
        const auto service = makeService();
        const VurTransaction shown = row(*service, id);
        const int writes = store->writes;
        const auto split = removing ? std::nullopt : std::optional<MovementSplit>(splitOf(shown));

        // A refusal leaves the write count and the row's split unchanged. An accepted call writes
        // once and the row then carries the split, or no split when removing.
        QCOMPARE(service->saveSplit(split, shown, *service->splitScope()), !refused);
        QCOMPARE(service->categoryError(), refused ? OptionalText(splitTransfer) : std::nullopt);
        QCOMPARE(store->writes, refused ? writes : writes + 1);
        QCOMPARE(row(*service, id).split, refused ? std::nullopt : split);
    }

    void previewsProposeWithoutWritingOrReloading()
    {
        const auto service = makeService();
        leaveNotice(*service);
        QSignalSpy reloads(service.get(), &VurSyncService::storedHistoryChanged);
        const int writes = store->writes;

        // Proposes changes for rows 1 and 2 without applying them. Making the preview also clears
        // the notice left earlier.
        const auto manual = service->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("2")},
                                                          QStringLiteral("expense-travel"));
        QVERIFY(manual);
        QCOMPARE(manual->changes.size(), 2);
        QVERIFY(!service->categoryNotice());

        const auto byRules = service->previewRuleBatch(false);
        QVERIFY(byRules);
        QCOMPARE(byRules->changes.size(), 2); // "Obchod 1" and "Obchod 2" match their rules

        // Neither preview reloads the history or writes to the store.
        QCOMPARE(reloads.count(), 0);
        QCOMPARE(store->writes, writes);
        QVERIFY(!service->categoryError());
    }

    void theSplitScopeFollowsTheLoadedHistory()
    {
        const auto service = makeService();
        // The scope joins the account scope and the account key with a vertical bar.
        QCOMPARE(service->splitScope(), OptionalText(accountScope(local.id) + "|" + *local.accountKey));
        // Once the store can no longer be read the service offers no scope, and a service built
        // without a store never has one.
        store->failRead = true;
        QCOMPARE(service->splitScope(), std::nullopt);

        storeOpens = false;
        QCOMPARE(makeService()->splitScope(), std::nullopt);
    }

    // ---- manual tax reserve

    void aManualReserveIsParsedAndStored_data()
    {
        QTest::addColumn<Instant>("month");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<ManualReserveMap>("stored");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("sentence");

        const Instant march = pragueNoon(2025, 3, 15);
        const Instant january = pragueNoon(2025, 1, 2);
        // Row 497 expects an empty map after zeroing January, so the seeded history holds exactly
        // this one reserve, and every failed row expects it untouched.
        const ManualReserveMap unchanged{{"2025-01", Decimal::fromInt(1200)}};
        // The space and the decimal comma are accepted, so "1 500,50" is stored as 1500.5 under
        // 2025-03, beside the existing January value.
        QTest::newRow("space and decimal comma")
            << march << "1 500,50" << std::exception_ptr() << ManualReserveMap{{"2025-01", Decimal::fromInt(1200)},
                                                                             {"2025-03", *Decimal::parse(u"1500.5")}}
            << "Ruční odklad za březen 2025 je uložený jen na tvém počítači." << QString();
        // Zero deletes the month's entry instead of storing a zero amount, which leaves the map
        // empty.
        QTest::newRow("zero removes the month") << january << "0" << std::exception_ptr() << ManualReserveMap()
                                                << "Ruční odklad za leden 2025 je uložený jen na tvém počítači."
                                                << QString();
        QTest::newRow("negative") << march << "-5" << std::exception_ptr() << unchanged << QString() << amountSentence;
        QTest::newRow("three decimals") << march << "12,345" << std::exception_ptr() << unchanged << QString()
                                        << amountSentence;
        // The store's own refusal is reported with the same sentence as input the parser rejects.
        QTest::newRow("refused by the store") << march << "10" << error(ManualReserveError()) << unchanged << QString()
                                              << amountSentence;
        QTest::newRow("write failed") << march << "10" << error(VurHistoryError::writeFailed()) << unchanged
                                      << QString() << writeFailedSentence;
    }
    void aManualReserveIsParsedAndStored()
    {
        QFETCH(Instant, month);
        QFETCH(QString, text);
        QFETCH(std::exception_ptr, failure);
        QFETCH(ManualReserveMap, stored);
        QFETCH(QString, notice);
        QFETCH(QString, sentence);
        const auto service = makeService();
        // An input that cannot be parsed fails first and leaves a reserve error, which the
        // measured call must clear.
        QVERIFY(!service->saveManualReserve(ReserveMonth(month), "x")); // leaves an error to clear
        QSignalSpy reserves(service.get(), &VurSyncService::manualReservesChanged);
        QSignalSpy errors(service.get(), &VurSyncService::reserveErrorChanged);
        // Only the two successful rows change the stored map, so manualReservesChanged is expected
        // only for them.
        const bool changes = stored != service->manualReserves();

        // Only the last two rows set a failure. The input checks for negative amounts and three
        // decimals must refuse before the store is called, since nextWriteError stays empty for
        // them anyway.
        store->nextWriteError = failure;
        QCOMPARE(service->saveManualReserve(ReserveMonth(month), text), sentence.isEmpty());

        QCOMPARE(store->current().reserves, stored);
        QCOMPARE(service->manualReserves(), stored);
        QCOMPARE(reserves.count(), changes ? 1 : 0);
        QCOMPARE(service->reserveNotice(), notice.isEmpty() ? std::nullopt : OptionalText(notice));
        QCOMPARE(service->reserveError(), sentence.isEmpty() ? std::nullopt : OptionalText(sentence));
        QCOMPARE(errors.count(), sentence.isEmpty() ? 1 : 2); // cleared first, then set again on failure
    }

    void aManualReserveWithoutAStoreIsAWriteFailure()
    {
        // Without a store a valid amount still fails, with the write-failure sentence and no
        // notice.
        storeOpens = false;
        const auto service = makeService();
        QVERIFY(!service->saveManualReserve(ReserveMonth(now), "100"));
        QCOMPARE(service->reserveError(), OptionalText(writeFailedSentence));
        QVERIFY(!service->reserveNotice());
    }

    // ---- clearing the local data

    void clearingErasesHistoryAndChoicesAndStopsTheRun()
    {
        const auto service = makeService();
        // Uses the fixture's preferences and clock, the same ones the service reads, so the
        // decisions saved here reach the service.
        SubscriptionDecisionStore choices(prefs, *clock);
        // Saves a decision for this account, one for an unrelated scope and a cadence. The later
        // check that prefs has no keys shows that clearing removes all three, not only this
        // account's entries.
        QVERIFY(choices.save(SubscriptionDecision::Confirmed, "svc", accountScope(local.id)));
        QVERIFY(choices.save(SubscriptionDecision::Excluded, "old", accountScope(QUuid::createUuid())));
        QVERIFY(choices.saveCadence(SubscriptionCadence::Yearly, "svc", "demo"));
        service->activateAccount(); // shows the choices saved above
        QVERIFY(!service->subscriptionDecisions().isEmpty());

        UndoManager undo;
        const StoredVurHistory h = store->current();
        CategoryBatch batch;
        batch.title = QStringLiteral("Hromadné zařazení");
        // Applying with an undo manager leaves an undo step, which the clear must drop.
        batch.changes.append({h.transactions.first(), {}, {QStringLiteral("expense-travel"), true, std::nullopt}});
        QVERIFY(service->applyCategoryBatch(batch, &undo));
        QVERIFY(undo.canUndo());

        // A binding, an active token, an import notice and an importing run are set up so that
        // clearing can be seen to reset each of them.
        binding->value = VurBookmarkBinding{QString(64, 'c'), *local.accountKey, "r1"};
        VurSyncServiceTester::setActiveTokenID(*service, QString(64, 'c'));
        VurSyncServiceTester::setHistoryImportNotice(*service, QStringLiteral("Import hotový."));
        VurSyncServiceTester::startRun(*service, true);
        const CancellationToken run = VurSyncServiceTester::runToken(*service);
        const qint64 generation = service->generation();
        QSignalSpy rows(service.get(), &VurSyncService::transactionsChanged);
        QSignalSpy notices(service.get(), &VurSyncService::localDataNoticeChanged);

        // After this call the run token is cancelled, the generation goes up by exactly one, the
        // store is cleared once and onClearHistory runs once. Movements, the account, reserves,
        // subscription choices, the binding and the active token are gone, while categories and
        // rules stay.
        service->clearLocalData();

        QVERIFY(!undo.canUndo());
        QCOMPARE(service->generation(), generation + 1);
        QVERIFY(run.isCancelled());
        QVERIFY(!VurSyncServiceTester::hasRun(*service));
        QVERIFY(!service->isSyncRunning());
        QVERIFY(!service->importingHistory());
        QCOMPARE(store->clears, 1);
        QVERIFY(service->transactions().isEmpty());
        QVERIFY(!service->account());
        QVERIFY(service->manualReserves().isEmpty());
        QCOMPARE(service->categories(), h.categories); // categories and rules stay
        QCOMPARE(service->sortingRules(), h.rules);
        // Emptying the movements is published once.
        QCOMPARE(rows.count(), 1);
        QVERIFY(service->subscriptionDecisions().isEmpty());
        QVERIFY(choices.read(accountScope(local.id)).isEmpty());
        QVERIFY(prefs.keys().isEmpty());
        QCOMPARE(historyClears, 1);
        QVERIFY(!binding->value);
        QVERIFY(!service->activeTokenID());
        QVERIFY(service->isOffline());
        QCOMPARE(service->state(), VurSyncState::idle());
        QVERIFY(!service->historyImportNotice());
        QCOMPARE(service->localDataNotice(), OptionalText(clearedNotice));
        QCOMPARE(notices.count(), 1);
    }

    void aFailedClearIsReportedAndTheRunStaysStopped_data()
    {
        // 0 opens no store, 1 makes the store's clear fail, 2 makes onClearHistory throw, 3 makes
        // the reload fail and 4 makes preference writes fail.
        QTest::addColumn<int>("failure");
        QTest::newRow("no store") << 0;
        QTest::newRow("store refuses") << 1;
        QTest::newRow("registry refuses") << 2;
        QTest::newRow("reload fails") << 3;
        QTest::newRow("choices stay") << 4;
    }
    void aFailedClearIsReportedAndTheRunStaysStopped()
    {
        QFETCH(int, failure);
        // Case 0 leaves store null, hence the check before setting its fields.
        storeOpens = failure != 0;
        const auto service = makeService();
        if (store) {
            store->failClear = failure == 1;
            store->failRead = failure == 3;
        }
        historyClearFails = failure == 2;
        prefs.failWrites = failure == 4;
        binding->value = VurBookmarkBinding{QString(64, 'c'), QString(64, 'a'), QStringLiteral("rev")};
        VurSyncServiceTester::startRun(*service, false);
        const CancellationToken run = VurSyncServiceTester::runToken(*service);
        const qint64 generation = service->generation();

        service->clearLocalData();

        // Whichever step fails, the run stays cancelled, the generation still rises by one, the
        // state carries the write-failure sentence and no success notice appears.
        QCOMPARE(service->state(), VurSyncState::failed(writeFailedSentence));
        QVERIFY(run.isCancelled());
        QVERIFY(!service->isSyncRunning());
        QCOMPARE(service->generation(), generation + 1);
        QCOMPARE(service->localDataNotice(), std::nullopt);
        // A refused clear keeps all five movements in the store.
        if (failure == 1)
            QCOMPARE(store->current().transactions.size(), 5);
        if (failure == 2 || failure == 4) {
            // The history is erased already: what is shown and the binding follow it.
            QVERIFY(service->transactions().isEmpty());
            QVERIFY(!service->activeTokenID());
            QVERIFY(!binding->value);
        }
    }

    // ---- end to end on the real store

    void realStore_ruleThenPreviewThenApply()
    {
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        // The real fixture starts without rules, so this rule is the only one and matches only
        // movement 2.
        const RuleValue rule{QUuid::createUuid().toString(QUuid::WithoutBraces), RuleField::merchant, "obchod 2",
                             RuleAmountSign::expense, "expense-software", 0, true};
        QVERIFY(service->saveRule(rule));
        QCOMPARE(service->sortingRules().size(), 1);

        const auto batch = service->previewRuleBatch(false);
        QVERIFY(batch);
        QCOMPARE(batch->changes.size(), 1);
        QCOMPARE(batch->changes.first().row.id, QStringLiteral("2"));
        // Applying stores both the category and the id of the rule that matched, and the service's
        // rows equal what the store reads back.
        QVERIFY(service->applyCategoryBatch(*batch, nullptr));

        const VurTransaction stored = f.storedRow(QStringLiteral("2"));
        QCOMPARE(stored.categoryID, OptionalText(QStringLiteral("expense-software")));
        QCOMPARE(stored.matchedRuleID, OptionalText(rule.id));
        QCOMPARE(service->transactions(), f.store->read().transactions);

        // The same preview again proposes nothing new, and an old one is refused.
        QCOMPARE(service->previewRuleBatch(false)->changes.size(), 0);
        // The old batch was built against the history before it was applied, so applying it again
        // is refused with the stale-batch sentence.
        QVERIFY(!service->applyCategoryBatch(*batch, nullptr));
        QCOMPARE(service->categoryError(),
                 OptionalText("Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme nepřepsali; "
                              "připrav nový náhled."));
    }

    void realStore_aSplitMovementRefusesAManualCategory()
    {
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        const VurTransaction shown = f.storedRow(QStringLiteral("1"));
        // Saving a split marks movement 1 as split in the store.
        QVERIFY(service->saveSplit(splitOf(shown), shown, *service->splitScope()));
        QVERIFY(f.storedRow(QStringLiteral("1")).split);
        const StoredVurHistory before = f.store->read();

        // A manual category on a split movement is refused with the split sentence, and the stored
        // history stays byte-for-byte the same as read before.
        service->assignCategory(QStringLiteral("1"), QStringLiteral("expense-travel"), true);
        QCOMPARE(service->categoryError(),
                 OptionalText("Pohyb je rozdělený mezi více kategorií. Uprav nebo odeber rozdělení v detailu pohybu."));
        QCOMPARE(f.store->read(), before);
    }

    void realStore_aSplitWithAStaleScopeIsRefused()
    {
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        const VurTransaction shown = f.storedRow(QStringLiteral("1"));
        // A scope with a different account part than the loaded history is refused as stale, and
        // nothing is written.
        const QString stale = "none|" + f.key;
        QVERIFY(!service->saveSplit(splitOf(shown), shown, stale));
        QCOMPARE(service->categoryError(), OptionalText(splitStale));
        QVERIFY(!f.storedRow(QStringLiteral("1")).split);

        VurTransaction changed = shown; // the movement as an older editor saw it
        changed.message = QStringLiteral("jiná zpráva");
        // A row that differs from the stored one, here only in its message, is refused as stale as
        // well, so saveSplit checks the shown row against the stored one.
        QVERIFY(!service->saveSplit(splitOf(shown), changed, *service->splitScope()));
        QCOMPARE(service->categoryError(), OptionalText(splitStale));
        QVERIFY(!f.storedRow(QStringLiteral("1")).split);
    }

    void realStore_reserveIsSaved()
    {
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        const ReserveMonth march(pragueNoon(2025, 3, 15));
        QVERIFY(service->saveManualReserve(march, QStringLiteral("1 500,50")));
        // The real store starts without reserves, so March is the only entry.
        QCOMPARE(f.store->read().reserves, (ManualReserveMap{{"2025-03", *Decimal::parse(u"1500.5")}}));
        QCOMPARE(service->manualReserves(), f.store->read().reserves);
        QCOMPARE(service->reserveNotice(), OptionalText("Ruční odklad za březen 2025 je uložený jen na tvém počítači."));

        // Zero removes the month from the real store too.
        QVERIFY(service->saveManualReserve(march, QStringLiteral("0")));
        QVERIFY(f.store->read().reserves.isEmpty());
    }

    void realStore_clearLocalData()
    {
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        // A rule, a reserve and a subscription choice give the clear something to keep and
        // something to remove.
        QVERIFY(service->saveRule(RuleValue{"r", RuleField::merchant, "Obchod", RuleAmountSign::any,
                                            "expense-software", 0, true}));
        QVERIFY(service->saveManualReserve(ReserveMonth(now), QStringLiteral("100")));
        QVERIFY(SubscriptionDecisionStore(f.prefs).save(SubscriptionDecision::Confirmed, "svc", "x"));

        service->clearLocalData();

        QCOMPARE(service->localDataNotice(), OptionalText(clearedNotice));
        QCOMPARE(service->state(), VurSyncState::idle());
        // Movements, the account and reserves are erased. The categories (15 in this fixture) and
        // the one rule stay, the preferences lose every key and onClearHistory runs exactly once.
        const StoredVurHistory after = f.store->read();
        QVERIFY(after.transactions.isEmpty());
        QVERIFY(!after.account);
        QVERIFY(after.reserves.isEmpty());
        QCOMPARE(after.categories.size(), 15);
        QCOMPARE(after.rules.size(), 1);
        QVERIFY(service->transactions().isEmpty());
        QCOMPARE(service->sortingRules().size(), 1);
        QVERIFY(f.prefs.keys().isEmpty());
        QCOMPARE(f.historyClears, 1);
    }
};

QTEST_GUILESS_MAIN(SyncServiceCategoriesTest)
#include "tst_sync_service_categories.moc"
