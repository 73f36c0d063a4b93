#include "core/accounts/account_scope.h"
#include "core/kit/undo_manager.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_set_aside_engine.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "support/damaged_history_file.h"
#include "support/sync_service_fixture.h"
#include "support/transaction_builder.h"
#include "support/worker_hold.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// A second account of the fixture's store with two movements of its own (ids 11 and 12).
LocalVurAccount storeSecondAccount(RealStoreServiceFixture &f)
{
    VurStatement s;
    s.account.accountID = QStringLiteral("2900654321");
    s.account.bankID = QStringLiteral("2010");
    s.account.currency = QStringLiteral("CZK");
    s.account.closingBalance = Decimal::fromInt(50);
    s.transactions = {movement(QStringLiteral("11"), "-40"), movement(QStringLiteral("12"), "90")};
    LocalVurAccount second;
    second.id = QUuid::createUuid();
    second.label = QStringLiteral("Domácnost");
    second.accountKey = sha256Hex(s.account.identity());
    f.store->activate(second.id, second.accountKey);
    f.store->upsert(s, now, VurDateRange::recent(now));
    f.store->activate(f.account.id, f.key);
    return second;
}

// Stores a monthly payment to one service on the fixture's first account, newest
// `firstMonth` months back, with ids `prefix`1 ... `prefix`<months>.
void storeMonthlyPayments(RealStoreServiceFixture &f, const QString &prefix, int firstMonth, int months,
                          const char *amount)
{
    VurStatement monthly = RealStoreServiceFixture::statement();
    for (int month = 1; month <= months; ++month)
        monthly.transactions.append(TransactionBuilder(prefix + QString::number(month))
                                        .date(now.addingSeconds(-86400.0 * 30 * (firstMonth + month - 1)))
                                        .amount(amount)
                                        .counterpart(QStringLiteral("Filmotéka"))
                                        .build());
    f.store->upsert(monthly, now, VurDateRange::recent(now));
}

QStringList idsOf(const VurTransactionList &movements)
{
    QStringList ids;
    for (const VurTransaction &t : movements)
        ids << t.id;
    ids.sort();
    return ids;
}

} // namespace

// The service over the real store in a file: what the screens will do, end to end.
class SyncServiceRealStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchUndoAndRedoReachTheStoredRows()
    {
        RealStoreServiceFixture f;
        const auto owned = f.makeService();
        VurSyncService &service = *owned;
        const auto &store = f.store;

        QCOMPARE(service.transactions().size(), 3);
        QCOMPARE(service.categories().size(), 15);

        const CategoryBatch batch =
            store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("expense-software"));
        UndoManager undo;
        QVERIFY(service.applyCategoryBatch(batch, &undo));
        const auto categoryOf = [&](const QString &id) {
            for (const VurTransaction &t : store->read().transactions)
                if (t.id == id)
                    return std::optional<QString>(t.categoryID);
            return std::optional<QString>();
        };
        QCOMPARE(categoryOf(QStringLiteral("1")), std::optional<QString>(QStringLiteral("expense-software")));
        QCOMPARE(categoryOf(QStringLiteral("3")), std::optional<QString>());
        QVERIFY(undo.canUndo());
        QCOMPARE(undo.undoActionName(), batch.title);

        undo.undo();
        QCOMPARE(categoryOf(QStringLiteral("1")), std::optional<QString>());
        QCOMPARE(service.transactions(), store->read().transactions);

        undo.redo();
        QCOMPARE(categoryOf(QStringLiteral("2")), std::optional<QString>(QStringLiteral("expense-software")));
        QCOMPARE(service.categoryNotice(), OptionalText(QStringLiteral("Opakování změny · pohyby: 2. Bankovní údaje se nezměnily.")));
    }

    // The service takes the store's newest-first order on trust to find a month's
    // movements: rows stored in any order still give the whole calculation's answer.
    void setAsideOfAMonthEqualsTheWholeCalculation_data()
    {
        QTest::addColumn<int>("monthsBack");
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("this month") << 0 << false;
        QTest::newRow("last month") << 1 << false;
        QTest::newRow("three months back") << 3 << false;
        QTest::newRow("before the first movement") << 12 << false;
        QTest::newRow("last month, read on a worker") << 1 << true;
    }

    void setAsideOfAMonthEqualsTheWholeCalculation()
    {
        QFETCH(int, monthsBack);
        QFETCH(bool, inBackground);
        RealStoreServiceFixture f;
        VurStatement later = RealStoreServiceFixture::statement();
        // Days back from now, stored out of date order; incomes and payments.
        for (const int daysBack : {40, 5, 95, 31, 12, 70, 33, 61, 28, 100})
            later.transactions.append(movement(QString::number(daysBack), daysBack % 3 == 0 ? "1500" : "-250"));
        f.store->upsert(later, now, VurDateRange::recent(now));
        const auto owned = f.makeService(inBackground);
        VurSyncService &service = *owned;
        QTRY_COMPARE_WITH_TIMEOUT(service.transactions().size(), 13, 30000);

        ManualClock settingsClock(now);
        MemorySettingsStore defaults;
        TaxSetAsideSettings settings(defaults, settingsClock);
        settings.setPercent(20);
        settings.setBasis(SetAsideBasis::income);
        const ReserveMonth month = ReserveMonth(now).shifted(-monthsBack);
        QCOMPARE(service.setAside(month, settings),
                 TaxSetAsideEngine::calculate(f.store->read().transactions, month, 20, SetAsideBasis::income,
                                              Decimal(), TransferExclusionSet({}, service.account())));
        QCOMPARE(service.reserveMonthChoices(month, now), ReserveMonth::choices(f.store->read().transactions, month, now));
    }

    // At start the whole history is read on a worker: nothing is shown until it lands,
    // then exactly what the store reads in the call.
    void theHistoryReadOnAWorkerIsWhatReadGives()
    {
        RealStoreServiceFixture f;
        const auto owned = f.makeService(true);
        VurSyncService &service = *owned;
        QSignalSpy published(&service, &VurSyncService::historyChanged);
        QVERIFY(service.transactions().isEmpty());
        QVERIFY(service.localStoreAvailable());
        QTRY_COMPARE_WITH_TIMEOUT(published.count(), 1, 30000);
        QCOMPARE(service.storedHistory(), f.store->read());
        QCOMPARE(service.transactions().size(), 3);
        QCOMPARE(service.state(), VurSyncState::idle());
    }

    // Whoever follows the account or the categories never sees them beside the movements of
    // another account: leaving, the movements go first; arriving, they come last.
    void aSwitchNeverShowsTheMovementsBesideAnotherAccount()
    {
        RealStoreServiceFixture f;
        const LocalVurAccount first = f.account;
        const LocalVurAccount second = storeSecondAccount(f);
        const auto owned = f.makeService();
        VurSyncService &service = *owned;
        QCOMPARE(idsOf(service.transactions()), QStringList({"1", "2", "3"}));
        QStringList mismatches;
        const auto look = [&](const char *signal) {
            const QStringList ids = idsOf(service.transactions());
            const bool ofTheFirst = ids == QStringList({"1", "2", "3"});
            const bool ofTheSecond = ids == QStringList({"11", "12"});
            const std::optional<VurAccount> account = service.account();
            const bool fits = ids.isEmpty() || (account && ((ofTheFirst && account->accountID == "2900123456")
                                                            || (ofTheSecond && account->accountID == "2900654321")));
            if (!fits || (!ids.isEmpty() && service.categories() != service.storedHistory().categories))
                mismatches << QString::fromLatin1(signal) + QStringLiteral(": ") + ids.join(QLatin1Char(','));
        };
        connect(&service, &VurSyncService::accountChanged, this, [&] { look("account"); });
        connect(&service, &VurSyncService::categoriesChanged, this, [&] { look("categories"); });
        connect(&service, &VurSyncService::transactionsChanged, this, [&] { look("movements"); });
        for (const LocalVurAccount &to : {second, first}) {
            f.account = to;
            service.activateAccount();
        }
        QCOMPARE(mismatches, QStringList());
        QCOMPARE(idsOf(service.transactions()), QStringList({"1", "2", "3"}));
    }

    // Switching while the history is read on a worker: nothing of either account is shown
    // until the read lands, and only the read of the account chosen last is published. The
    // first account, shown before, is kept: going back to it lands from the event loop
    // without waiting for a read.
    void aSwitchWhileTheReadIsHeldLandsTheLastChoiceOnly_data()
    {
        QTest::addColumn<QList<int>>("choices"); // 1: the second account, 0: the first
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("keptBack");
        QTest::newRow("to the second") << QList<int>{1} << QStringList({"11", "12"}) << false;
        QTest::newRow("there and back") << QList<int>{1, 0} << QStringList({"1", "2", "3"}) << true;
        QTest::newRow("back and forth twice") << QList<int>{1, 0, 1} << QStringList({"11", "12"}) << false;
    }

    void aSwitchWhileTheReadIsHeldLandsTheLastChoiceOnly()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QStringList, shown);
        QFETCH(bool, keptBack);
        RealStoreServiceFixture f;
        const QList<LocalVurAccount> accounts = {f.account, storeSecondAccount(f)};
        const auto owned = f.makeService(true);
        VurSyncService &service = *owned;
        QSignalSpy published(&service, &VurSyncService::historyChanged);
        QTRY_COMPARE_WITH_TIMEOUT(published.count(), 1, 30000);
        published.clear();
        {
            PoolHold hold;
            for (const int choice : choices) {
                f.account = accounts.at(choice);
                service.activateAccount();
                QVERIFY(service.transactions().isEmpty());
                QVERIFY(!service.account());
            }
            QCoreApplication::processEvents();
            QCOMPARE(published.count(), keptBack ? 1 : 0);
            if (keptBack)
                QCOMPARE(idsOf(service.transactions()), shown);
        }
        QTRY_COMPARE_WITH_TIMEOUT(published.count(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(published.count(), 1);
        QCOMPARE(idsOf(service.transactions()), shown);
        QCOMPARE(service.storedHistory(), f.store->read());
    }

    // The account left is kept while the store does not change: switching back shows the very
    // list shown before, read neither on a worker nor in the call, and keeps the account just
    // left instead (one account at a time).
    void switchingBackShowsTheKeptHistoryWithoutReadingIt_data()
    {
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("read in the call") << false;
        QTest::newRow("read on a worker") << true;
    }

    void switchingBackShowsTheKeptHistoryWithoutReadingIt()
    {
        QFETCH(bool, inBackground);
        RealStoreServiceFixture f;
        const LocalVurAccount first = f.account;
        const LocalVurAccount second = storeSecondAccount(f);
        const auto owned = f.makeService(inBackground);
        VurSyncService &service = *owned;
        QTRY_COMPARE_WITH_TIMEOUT(service.transactions().size(), 3, 30000);
        QCOMPARE(service.movementCurrencies(), QStringList({QStringLiteral("CZK")}));
        const VurTransactionList shownFirst = service.transactions();

        f.account = second;
        service.activateAccount();
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(service.transactions()), QStringList({"11", "12"}), 30000);
        QVERIFY(service.keepsLeftMovements(shownFirst));
        const VurTransactionList shownSecond = service.transactions();

        QSignalSpy published(&service, &VurSyncService::historyChanged);
        f.account = first;
        {
            // No worker is needed to show it again.
            PoolHold hold;
            service.activateAccount();
            QTRY_COMPARE(published.count(), 1);
            QCOMPARE(service.transactions().constData(), shownFirst.constData());
            QCOMPARE(service.storedHistory(), f.store->read());
            QCOMPARE(service.movementCurrenciesIfMade(), std::optional<QStringList>(QStringList{QStringLiteral("CZK")}));
            QVERIFY(service.keepsLeftMovements(shownSecond));
            QVERIFY(!service.keepsLeftMovements(shownFirst));
        }
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(published.count(), 1);
        // A change after the return is patched into the kept list as into one just read: not
        // read whole again, so the movements it left alone keep their very texts, and the
        // values kept with the list (subscription names) hold no second set of them.
        const auto counterpartOf = [&](const QString &id) -> const QChar * {
            for (const VurTransaction &t : service.transactions())
                if (t.id == id)
                    return t.counterpart ? t.counterpart->constData() : nullptr;
            return nullptr;
        };
        const QChar *untouched = counterpartOf(QStringLiteral("2"));
        QVERIFY(untouched);
        const CategoryBatch batch =
            f.store->previewCategoryBatch({QStringLiteral("1")}, QStringLiteral("expense-software"));
        QVERIFY(service.applyCategoryBatch(batch, nullptr));
        QCOMPARE(service.storedHistory(), f.store->read());
        QVERIFY(!service.lastMovementChange().wholeHistory);
        QCOMPARE(service.lastMovementChange().changed, QSet<QString>({QStringLiteral("1")}));
        QCOMPARE(counterpartOf(QStringLiteral("2")), untouched);
    }

    // The subscription values of a kept account are made again on the way back from its own
    // earlier values: they equal what the first read of it gave.
    void theSubscriptionsOfAKeptAccountComeBackAsTheyWere()
    {
        RealStoreServiceFixture f;
        storeMonthlyPayments(f, QStringLiteral("2"), 1, 6, "-199");
        const LocalVurAccount first = f.account;
        const LocalVurAccount second = storeSecondAccount(f);
        const auto owned = f.makeService(true);
        VurSyncService &service = *owned;
        QTRY_COMPARE_WITH_TIMEOUT(service.transactions().size(), 9, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle(), 30000);
        QCoreApplication::processEvents();
        const QList<SubscriptionEntry> entries = service.subscriptionEntries();
        QVERIFY(!entries.isEmpty());
        const SubscriptionCosts costs = service.subscriptionCosts();
        const QHash<QString, QString> serviceIDs = service.subscriptionServiceIDs().toHash();

        for (const LocalVurAccount &to : {second, first}) {
            f.account = to;
            service.activateAccount();
            QTRY_VERIFY_WITH_TIMEOUT(!service.transactions().isEmpty(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(workersIdle(), 30000);
            QCoreApplication::processEvents();
        }
        QCOMPARE(service.subscriptionEntries(), entries);
        QCOMPARE(service.subscriptionCosts(), costs);
        QCOMPARE(service.subscriptionServiceIDs().toHash(), serviceIDs);
    }

    // Values made of the kept movements with the same choices on the same day are shown again
    // the moment the account is back, no worker needed; anything else changed while away is
    // made anew on a worker, and until then no value of the account as it was is shown. At no
    // point do the values name movements of the other account.
    void keptSubscriptionsOnTheWayBack_data()
    {
        QTest::addColumn<int>("whileAway"); // 0 nothing, 1 a choice, 2 another connection adds a payment
        QTest::addColumn<int>("leftAfterDays");
        QTest::newRow("nothing changed") << 0 << 0;
        QTest::newRow("a choice changed") << 1 << 0;
        QTest::newRow("a payment added by another connection") << 2 << 0;
        QTest::newRow("the day changed") << 0 << 1;
    }

    void keptSubscriptionsOnTheWayBack()
    {
        QFETCH(int, whileAway);
        QFETCH(int, leftAfterDays);
        RealStoreServiceFixture f;
        storeMonthlyPayments(f, QStringLiteral("2"), 2, 6, "-199");
        const LocalVurAccount first = f.account;
        const LocalVurAccount second = storeSecondAccount(f);
        const auto owned = f.makeService();
        VurSyncService &service = *owned;
        QStringList leaks;
        const auto lookForLeaks = [&] {
            const QStringList shown = idsOf(service.transactions());
            for (const QString &named : service.subscriptionServiceIDs().toHash().keys())
                if (!shown.contains(named))
                    leaks << named;
        };
        connect(&service, &VurSyncService::subscriptionValuesChanged, this, lookForLeaks);
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !service.isComputingSubscriptionValues(), 30000);
        const QList<SubscriptionEntry> before = service.subscriptionEntries();
        QCOMPARE(before.size(), 1);
        const VurTransactionList shownFirst = service.transactions();

        f.account = second;
        {
            PoolHold hold;
            service.activateAccount();
            QCOMPARE(idsOf(service.transactions()), QStringList({"11", "12"}));
            QVERIFY(service.subscriptionEntries().isEmpty());
            QVERIFY(service.subscriptionServiceIDs().toHash().isEmpty());
        }
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !service.isComputingSubscriptionValues(), 30000);
        QVERIFY(service.keepsLeftMovements(shownFirst));
        f.clock.advance(86400.0 * leftAfterDays);
        if (whileAway == 1) {
            QVERIFY(SubscriptionDecisionStore(f.prefs, f.clock)
                        .save(SubscriptionDecision::Confirmed, before.first().id, accountScope(first.id)));
        } else if (whileAway == 2) {
            VurHistoryStore other(false, f.folder.at(QStringLiteral("VurHistory.sqlite")));
            other.activate(first.id, first.accountKey);
            VurStatement s = RealStoreServiceFixture::statement();
            s.transactions = {TransactionBuilder(QStringLiteral("30"))
                                  .date(now.addingSeconds(-86400.0 * 30))
                                  .amount("-249")
                                  .counterpart(QStringLiteral("Filmotéka"))
                                  .build()};
            other.upsert(s, now, VurDateRange::recent(now));
        }

        f.account = first;
        const bool atOnce = whileAway == 0 && leftAfterDays == 0;
        {
            PoolHold hold;
            service.activateAccount();
            QCOMPARE(service.transactions().constData() == shownFirst.constData(), whileAway != 2);
            QCOMPARE(!service.isComputingSubscriptionValues(), atOnce);
            if (atOnce) {
                QCOMPARE(service.subscriptionEntries(), before);
                QVERIFY(service.subscriptionSnapshot()->naming(service.transactions(),
                                                               TransferExclusionSet({}, service.account()),
                                                               service.storedHistory().accountKey.value()));
            } else if (whileAway == 2) {
                QVERIFY(service.subscriptionEntries().isEmpty());
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !service.isComputingSubscriptionValues(), 30000);
        QCoreApplication::processEvents();
        // What a service started now makes of the same store, choices and day.
        const auto fresh = f.makeService();
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !fresh->isComputingSubscriptionValues(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(service.subscriptionEntries(), fresh->subscriptionEntries());
        QCOMPARE(service.subscriptionCosts(), fresh->subscriptionCosts());
        QCOMPARE(service.subscriptionServiceIDs().toHash(), fresh->subscriptionServiceIDs().toHash());
        if (whileAway != 0)
            QVERIFY(service.subscriptionEntries() != before);
        QCOMPARE(leaks, QStringList());
    }

    // Values still being made when their account is left go on being made while it is away:
    // back on it, they are there at once, or come from that same run when it ends.
    void subscriptionsLeftUnmadeGoOnWhileAway_data()
    {
        QTest::addColumn<bool>("madeWhileAway");
        QTest::newRow("made while away") << true;
        QTest::newRow("back before they are made") << false;
    }

    void subscriptionsLeftUnmadeGoOnWhileAway()
    {
        QFETCH(bool, madeWhileAway);
        RealStoreServiceFixture f;
        storeMonthlyPayments(f, QStringLiteral("2"), 2, 6, "-199");
        const LocalVurAccount first = f.account;
        const LocalVurAccount second = storeSecondAccount(f);
        std::optional<PoolHold> hold(std::in_place);
        const auto owned = f.makeService();
        VurSyncService &service = *owned;
        QVERIFY(service.isComputingSubscriptionValues());
        f.account = second;
        service.activateAccount();
        QCOMPARE(idsOf(service.transactions()), QStringList({"11", "12"}));
        QVERIFY(service.subscriptionEntries().isEmpty());
        if (madeWhileAway) {
            hold.reset();
            QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !service.isComputingSubscriptionValues(), 30000);
            hold.emplace();
        }
        f.account = first;
        service.activateAccount();
        QCOMPARE(service.isComputingSubscriptionValues(), !madeWhileAway);
        hold.reset();
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !service.isComputingSubscriptionValues(), 30000);
        QCoreApplication::processEvents();
        const auto fresh = f.makeService();
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !fresh->isComputingSubscriptionValues(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(service.subscriptionEntries().size(), 1);
        QCOMPARE(service.subscriptionEntries(), fresh->subscriptionEntries());
        QCOMPARE(service.subscriptionCosts(), fresh->subscriptionCosts());
        QCOMPARE(service.subscriptionServiceIDs().toHash(), fresh->subscriptionServiceIDs().toHash());
        // A change after the return builds on them as on any values.
        QVERIFY(service.applyCategoryBatch(
            f.store->previewCategoryBatch({QStringLiteral("21")}, QStringLiteral("expense-software")), nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !service.isComputingSubscriptionValues(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(service.subscriptionEntries().size(), 1);
        QCOMPARE(service.subscriptionServiceIDs().toHash(), fresh->subscriptionServiceIDs().toHash());
    }

    // Activating the account shown again (as the application does while it starts) shows the
    // same list again: no second read of it, and nothing kept beside it.
    void activatingTheShownAccountAgainKeepsNoSecondCopy()
    {
        RealStoreServiceFixture f;
        storeSecondAccount(f);
        const auto owned = f.makeService(true);
        VurSyncService &service = *owned;
        QTRY_COMPARE_WITH_TIMEOUT(service.transactions().size(), 3, 30000);
        const VurTransactionList shown = service.transactions();
        service.activateAccount();
        QTRY_COMPARE_WITH_TIMEOUT(service.transactions().size(), 3, 30000);
        QCOMPARE(service.transactions().constData(), shown.constData());
        QVERIFY(!service.keepsLeftMovements(shown));
        QCOMPARE(service.storedHistory(), f.store->read());
    }

    // The kept account is let go as soon as the service changes the store, and read again on
    // the way back whenever anything, another connection included, wrote meanwhile.
    void aKeptHistoryTheStoreChangedIsReadAgain_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("letGoAtOnce");
        QTest::addColumn<QStringList>("shownBack");
        QTest::newRow("category change on the account shown") << 0 << true << QStringList({"1", "2", "3"});
        QTest::newRow("kept account erased") << 1 << true << QStringList();
        QTest::newRow("local data cleared") << 2 << true << QStringList();
        QTest::newRow("another connection adds a movement") << 3 << false << QStringList({"1", "2", "3", "4"});
    }

    void aKeptHistoryTheStoreChangedIsReadAgain()
    {
        QFETCH(int, change);
        QFETCH(bool, letGoAtOnce);
        QFETCH(QStringList, shownBack);
        RealStoreServiceFixture f;
        const LocalVurAccount first = f.account;
        const LocalVurAccount second = storeSecondAccount(f);
        const auto owned = f.makeService();
        VurSyncService &service = *owned;
        const VurTransactionList shownFirst = service.transactions();
        f.account = second;
        service.activateAccount();
        QVERIFY(service.keepsLeftMovements(shownFirst));

        switch (change) {
        case 0:
            QVERIFY(service.applyCategoryBatch(
                f.store->previewCategoryBatch({QStringLiteral("11")}, QStringLiteral("expense-software")), nullptr));
            break;
        case 1:
            service.eraseAccountHistory(first.id);
            break;
        case 2:
            service.clearLocalData();
            break;
        default: {
            VurHistoryStore other(false, f.folder.at(QStringLiteral("VurHistory.sqlite")));
            other.activate(first.id, first.accountKey);
            VurStatement s;
            s.account.accountID = QStringLiteral("2900123456");
            s.account.bankID = QStringLiteral("2010");
            s.account.currency = QStringLiteral("CZK");
            s.account.closingBalance = Decimal::fromInt(950);
            s.transactions = {movement(QStringLiteral("4"), "-50")};
            other.upsert(s, now, VurDateRange::recent(now));
            break;
        }
        }
        QCOMPARE(service.keepsLeftMovements(shownFirst), !letGoAtOnce);

        f.account = first;
        service.activateAccount();
        QCOMPARE(idsOf(service.transactions()), shownBack);
        QVERIFY(shownBack.isEmpty() || service.transactions().constData() != shownFirst.constData());
        QCOMPARE(service.storedHistory(), f.store->read());
        QVERIFY(!service.keepsLeftMovements(shownFirst));
    }

    // After a whole read the index of the movements is made on a worker: until it lands a
    // screen gets no currency list, then the list and a signal to ask again.
    void theCurrenciesWaitForTheIndexMadeOnAWorker()
    {
        RealStoreServiceFixture f;
        PoolHold hold;
        const auto owned = f.makeService();
        VurSyncService &service = *owned;
        QCOMPARE(service.transactions().size(), 3);
        QSignalSpy made(&service, &VurSyncService::movementIDIndexMade);
        QCOMPARE(service.movementCurrenciesIfMade(), std::nullopt);
        hold.letGo();
        QTRY_COMPARE(made.count(), 1);
        QCOMPARE(service.movementCurrenciesIfMade(), std::optional<QStringList>(QStringList{QStringLiteral("CZK")}));
        QCOMPARE(service.movementCurrencies(), QStringList({QStringLiteral("CZK")}));
    }

    // A change published while the worker reads is newer than its result, which is dropped.
    void aChangeWhileReadingIsNotUndone()
    {
        RealStoreServiceFixture f;
        const auto owned = f.makeService(true);
        VurSyncService &service = *owned;
        QSignalSpy published(&service, &VurSyncService::historyChanged);
        const CategoryBatch batch =
            f.store->previewCategoryBatch({QStringLiteral("1")}, QStringLiteral("expense-software"));
        QVERIFY(service.applyCategoryBatch(batch, nullptr));
        QCOMPARE(published.count(), 1);
        QCOMPARE(service.storedHistory(), f.store->read());
        // The worker's read may land before or after the write; either way it changes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(published.count(), 1);
        QCOMPARE(service.storedHistory(), f.store->read());
    }

    // The check left for the worker finds the file damaged: the open sentence, no local
    // store, and the file exactly as it was.
    void aDamagedFileFoundOnTheWorkerIsLeftAlone()
    {
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("VurHistory.sqlite"));
        testdata::fillForIndexDamage(path);
        const QByteArray damaged = testdata::damageAccountIndex(path);
        QVERIFY(!damaged.isEmpty());

        ManualClock clock{now};
        FakeStatementClient client{clock};
        MemorySettingsStore prefs;
        VurSyncService::Dependencies d;
        d.client = &client;
        d.clock = &clock;
        d.preferences = &prefs;
        d.makeHistory = [path]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            return std::make_unique<SqliteSyncHistoryStore>(VurHistoryStore::openCheckingLater(path), true);
        };
        VurSyncService service(std::move(d));
        QSignalSpy states(&service, &VurSyncService::stateChanged);
        QCOMPARE(service.state(), VurSyncState::idle());
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, 30000);
        QCOMPARE(service.state(), VurSyncState::failed(VurSyncService::storeOpenSentence));
        QVERIFY(!service.localStoreAvailable());
        QVERIFY(service.transactions().isEmpty());
        QVERIFY(testdata::fileBytes(path) == damaged);
    }
};

QTEST_GUILESS_MAIN(SyncServiceRealStoreTest)
#include "tst_sync_service_real_store.moc"
