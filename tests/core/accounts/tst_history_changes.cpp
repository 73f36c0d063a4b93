// The service publishes each write of the history store by patching its snapshot with
// what the write changed; the result must always be what a fresh read gives.
#include "core/categories/category_kind.h"
#include "core/kit/derived_value.h"
#include "core/kit/undo_manager.h"
#include "core/review/review_finding.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "support/settle.h"
#include "support/sync_service_fixture.h"
#include "support/vur_sync_service_tester.h"
#include "support/worker_hold.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <random>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// The real store as the service sees it, counting whole reads and failing patches on demand.
class CountingStore final : public SqliteSyncHistoryStore {
public:
    using SqliteSyncHistoryStore::SqliteSyncHistoryStore;
    int reads = 0;
    bool failNextPatch = false;
    // The store's own work for the next patch (its spare lists) done inside each patch, so
    // that what a patch finds depends on who holds which list, never on a worker's pace.
    bool patchesWithinTheCall = false;

    StoredVurHistory read() override
    {
        ++reads;
        return SqliteSyncHistoryStore::read();
    }
    StoredVurHistory patched(const StoredVurHistory &published, const HistoryChange &change) override
    {
        if (failNextPatch) {
            failNextPatch = false;
            throw VurHistoryError::unreadable();
        }
        if (!patchesWithinTheCall || DerivedValueSignals::isSynchronousEverywhere())
            return SqliteSyncHistoryStore::patched(published, change);
        DerivedValueSignals::setSynchronousEverywhere(true);
        const auto after = qScopeGuard([] { DerivedValueSignals::setSynchronousEverywhere(false); });
        return SqliteSyncHistoryStore::patched(published, change);
    }
};

const char *const amounts[] = {"-120", "-35.50", "-999", "2500", "-10", "40000", "-0.99"};

struct ChangesFixture {
    TempFolder folder;
    std::shared_ptr<VurHistoryStore> store;
    ManualClock clock{now};
    FakeStatementClient client{clock};
    MemorySettingsStore prefs;
    LocalVurAccount account;
    CountingStore *counting = nullptr;
    std::unique_ptr<VurSyncService> service;
    VurStatement statement;
    int nextID = 0;

    // `onWorkers`: the derived values (review findings, subscription values) are made on
    // workers, as in the application, instead of inside each change.
    explicit ChangesFixture(int movements, bool onWorkers = false)
    {
        store = std::make_shared<VurHistoryStore>(false, folder.at(QStringLiteral("VurHistory.sqlite")));
        statement.account.accountID = QStringLiteral("2900123456");
        statement.account.bankID = QStringLiteral("2010");
        statement.account.currency = QStringLiteral("CZK");
        statement.account.closingBalance = Decimal::fromInt(1000);
        statement.transactions = fresh(movements, 0);
        account.id = QUuid::createUuid();
        account.label = QStringLiteral("Firma");
        account.accountKey = VurHistoryStore::accountKey(statement.account);
        store->activate(account.id, account.accountKey);
        store->upsert(statement, now, VurDateRange::recent(now));

        VurSyncService::Dependencies d;
        d.client = &client;
        d.clock = &clock;
        d.preferences = &prefs;
        d.loadToken = [] { return std::optional<QString>(); };
        d.makeHistory = [this]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            auto made = std::make_unique<CountingStore>(store);
            counting = made.get();
            return made;
        };
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(account); };
        d.activeBookmark = [] { return std::make_shared<MemoryVurBookmarkStorage>(); };
        d.transferAccounts = [] { return QStringList(); };
        d.synchronousFigures = !onWorkers;
        service = std::make_unique<VurSyncService>(std::move(d));
        counting->patchesWithinTheCall = onWorkers;
    }

    // `count` new movements, `daysAgo` days before now and later, several on one day.
    QList<VurTransaction> fresh(int count, int daysAgo)
    {
        QList<VurTransaction> list;
        for (int i = 0; i < count; ++i) {
            const int n = nextID++;
            list.append(TransactionBuilder(QString::number(n))
                            .date(now.addingSeconds(-86400.0 * (daysAgo + (count - i) / 3)))
                            .amount(amounts[n % 7])
                            .counterpart(QStringLiteral("Obchod ") + QString::number(n % 23)));
        }
        return list;
    }

    // The ids of the categories the movement's amount may take.
    QStringList categoriesFor(qsizetype at) const
    {
        const VurTransaction movement = service->transactions().at(at);
        QStringList ids;
        for (const CategoryValue &c : service->categories())
            if (!c.isArchived && accepts(c.kind, movement.amount))
                ids.append(c.id);
        return ids;
    }

    // A second connection to the file: its reads never share what the service's store kept.
    std::unique_ptr<VurHistoryStore> reader;

    void compareWithStore()
    {
        if (!reader) {
            reader = std::make_unique<VurHistoryStore>(false, folder.at(QStringLiteral("VurHistory.sqlite")));
            reader->activate(account.id, account.accountKey);
        }
        const StoredVurHistory read = reader->read();
        QCOMPARE(service->storedHistory(), read);
        QCOMPARE(service->transactions(), read.transactions);
        QCOMPARE(service->categories(), read.categories);
        QCOMPARE(service->sortingRules(), read.rules);
        QCOMPARE(service->manualReserves(), read.reserves);
        // The subscription values, updated from the last ones with each change, as if made afresh.
        const SubscriptionSnapshot plain = SubscriptionSnapshot::make(
            {read.transactions, read.categories, service->subscriptionDecisions(), service->subscriptionCadences(),
             service->subscriptionDetails(), service->transferAccounts(), service->account(),
             service->subscriptionScope()},
            clock.now());
        QCOMPARE(service->subscriptionEntries(), plain.entries);
        QCOMPARE(service->subscriptionCosts(), plain.costs);
        QCOMPARE(service->subscriptionTransactions(), plain.transactions(read.transactions));
        QCOMPARE(service->subscriptionServiceIDs().toHash(), plain.serviceIDs.toHash());
    }
};

// A sync adding `added` movements in front of every shown one and correcting one known
// movement, or (none added) a category change of a movement near the top.
void changeOnce(ChangesFixture &f, int added, int step)
{
    if (added > 0) {
        // Newer than every movement shown.
        f.clock.advance(86400);
        VurStatement s = f.statement;
        for (int i = 0; i < added; ++i)
            s.transactions.append(TransactionBuilder(QString::number(f.nextID++))
                                      .date(f.clock.now().addingSeconds(-i))
                                      .amount(amounts[i % 7]));
        // One known movement sent again with another amount, as a bank corrects one.
        VurTransaction again = f.service->transactions().at(5 + step);
        again.amount = Decimal::fromInt(-step - 1);
        s.transactions.append(again);
        VurSyncServiceTester::store(*f.service, s, f.clock.now());
        QCOMPARE(f.service->movement(again.id)->amount, again.amount);
    } else {
        // The same movement every other step: the list reused lags behind by its change.
        const qsizetype at = 3 + (step % 3) * 11;
        const VurTransaction movement = f.service->transactions().at(at);
        QString category;
        for (const QString &id : f.categoriesFor(at))
            if (id != movement.categoryID)
                category = id;
        f.service->assignCategory(movement.id, category, true);
        QCOMPARE(f.service->transactions().at(at).categoryID, category);
    }
}

// The two kinds of change the list tests make: one movement in place, or a sync adding
// movements at the front.
void addChangeKinds()
{
    QTest::addColumn<int>("added");
    QTest::addRow("category") << 0;
    QTest::addRow("sync of 30") << 30;
}

// The review findings of the service's history as a fresh run makes them.
QList<ReviewFinding> findingsMadeAfresh(ChangesFixture &f)
{
    return ReviewFinding::make(f.service->transactions(), f.service->categories(),
                               TransferExclusionSet(f.service->transferAccounts(), f.service->account()),
                               f.service->subscriptionScope(), f.clock.now(), f.service->subscriptionPriceChanges());
}

} // namespace

class TstHistoryChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The store's spare copies are made inside the call, so that each patch finds one.
    void init() { DerivedValueSignals::setSynchronousEverywhere(true); }
    void cleanup() { DerivedValueSignals::setSynchronousEverywhere(false); }

    // Random writes of every kind; after each the published history equals a fresh read,
    // and none of them needed a whole read.
    void patchedHistoryEqualsRead()
    {
        ChangesFixture f(3000);
        QVERIFY(f.service->localStoreAvailable());
        UndoManager undo;
        std::mt19937 random(48);
        const auto pick = [&](int bound) { return int(random() % unsigned(bound)); };
        const auto someID = [&] {
            const QList<VurTransaction> list = f.service->transactions();
            return list.at(pick(int(list.size()))).id;
        };
        const auto someCategory = [&]() -> std::optional<QString> {
            const QList<CategoryValue> categories = f.service->categories();
            const int at = pick(int(categories.size()) + 1);
            return at == categories.size() ? std::nullopt : std::optional<QString>(categories.at(at).id);
        };
        const int readsBefore = f.counting->reads;
        QSignalSpy changes(f.service.get(), &VurSyncService::historyChanged);

        for (int step = 0; step < 120; ++step) {
            const int operation = pick(9);
            switch (operation) {
            case 0:
            case 1:
                f.service->assignCategory(someID(), someCategory(), pick(2) == 0);
                break;
            case 2: {
                QSet<QString> ids;
                for (int i = pick(60) + 1; i > 0; --i)
                    ids.insert(someID());
                if (const auto batch = f.service->previewCategoryBatch(ids, someCategory()))
                    f.service->applyCategoryBatch(*batch, &undo);
                break;
            }
            case 3:
                if (undo.canUndo())
                    undo.undo();
                break;
            case 4: {
                RuleValue rule;
                rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                rule.pattern = QStringLiteral("Obchod ") + QString::number(pick(23));
                const auto category = someCategory();
                if (!category)
                    break;
                rule.categoryID = *category;
                f.service->saveRule(rule);
                break;
            }
            case 5:
                if (!f.service->sortingRules().isEmpty())
                    f.service->deleteRule(f.service->sortingRules().first());
                else
                    f.service->saveCategory(std::nullopt, QStringLiteral("Nová %1").arg(step), CategoryKind::expense);
                break;
            case 6:
                f.service->saveManualReserve(ReserveMonth(now.addingSeconds(-86400.0 * 31 * pick(6))),
                                             QString::number(pick(5000)));
                break;
            case 7: {
                // A sync: new movements at the front, some known ones sent again changed.
                VurStatement s = f.statement;
                s.transactions = f.fresh(pick(100) + 1, 0);
                for (int i = pick(5); i > 0; --i) {
                    const QString id = someID();
                    for (const VurTransaction &t : f.service->transactions()) {
                        if (t.id == id) {
                            VurTransaction again = t;
                            again.amount = Decimal::fromInt(-pick(900) - 1);
                            s.transactions.append(again);
                            break;
                        }
                    }
                }
                f.clock.advance(60);
                VurSyncServiceTester::store(*f.service, s, f.clock.now());
                break;
            }
            case 8: {
                // Older movements land behind the ones shown.
                VurStatement s = f.statement;
                s.transactions = f.fresh(pick(20) + 1, 400);
                VurSyncServiceTester::store(*f.service, s, f.clock.now());
                break;
            }
            }
            f.compareWithStore();
            if (QTest::currentTestFailed()) {
                qWarning("after step %d (operation %d)", step, operation);
                return;
            }
        }
        QCOMPARE(f.counting->reads, readsBefore);
        QVERIFY(changes.size() > 50);
    }

    // The history read at start already has its spare copy, so that the first change
    // edits that copy instead of copying every movement on the main thread.
    void theFirstChangeFindsASpareCopy()
    {
        ChangesFixture f(200);
        QVERIFY(f.store->keepsSpareCopyOf(f.service->transactions()));
        const QString id = f.service->transactions().at(7).id;
        f.service->assignCategory(id, f.service->categories().first().id, true);
        QVERIFY(f.store->keepsSpareCopyOf(f.service->transactions()));
        f.compareWithStore();
    }

    // A change finds the movements it names in the published list where their dates and
    // ids sort them, or knows them new, without reading the other movements' ids; one
    // whose date moved is looked for among them all.
    void changesFindTheirMovementsWithoutReadingEveryID_data()
    {
        QTest::addColumn<int>("added"); // new movements at the front of each sync; none: a category
        QTest::addColumn<bool>("moved"); // the movement sent again comes with another date
        QTest::newRow("category") << 0 << false;
        QTest::newRow("sync of 30, one movement sent again") << 30 << false;
        QTest::newRow("sync of 30, one movement sent again with another date") << 30 << true;
    }

    void changesFindTheirMovementsWithoutReadingEveryID()
    {
        QFETCH(int, added);
        QFETCH(bool, moved);
        ChangesFixture f(300);
        for (int step = 0; step < 4; ++step) {
            const qint64 read = VurHistoryStore::publishedIDsRead();
            if (moved) {
                VurStatement s = f.statement;
                s.transactions = f.fresh(added, 0);
                VurTransaction again = f.service->transactions().at(40 + step);
                again.date = again.date.addingSeconds(-86400.0 * 3);
                s.transactions.append(again);
                f.clock.advance(60);
                VurSyncServiceTester::store(*f.service, s, f.clock.now());
                QCOMPARE(f.service->movement(again.id)->date, again.date);
            } else {
                changeOnce(f, added, step);
            }
            QCOMPARE(VurHistoryStore::publishedIDsRead() - read > 0, moved);
            f.compareWithStore();
            if (QTest::currentTestFailed()) {
                qWarning("after step %d", step);
                return;
            }
        }
    }

    // A change that recategorises movements, or a sync that adds movements at the front,
    // edits the list published before the last one once nobody holds it, so that no
    // movement list is copied; a list someone still holds is never written, and the change
    // copies instead.
    void changesReuseAListLetGo_data()
    {
        QTest::addColumn<int>("added"); // new movements at the front of each sync; none: a category
        QTest::addColumn<bool>("holdEach");
        for (const bool holdEach : {false, true}) {
            const char *const held = holdEach ? "each published list held" : "nothing held";
            QTest::addRow("category, %s", held) << 0 << holdEach;
            QTest::addRow("sync of 30, %s", held) << 30 << holdEach;
        }
        // More than the room a copy keeps in front: the movements move into a larger list.
        QTest::addRow("sync of 2 500, nothing held") << 2500 << false;
    }

    void changesReuseAListLetGo()
    {
        QFETCH(int, added);
        QFETCH(bool, holdEach);
        ChangesFixture f(300);
        QList<QList<VurTransaction>> held;
        QList<QList<VurTransaction>> asShown;
        for (int step = 0; step < 6; ++step) {
            if (holdEach) {
                held.append(f.service->transactions());
                asShown.append(QList<VurTransaction>(held.last().cbegin(), held.last().cend()));
            }
            const qint64 copies = VurHistoryStore::wholeCopiesMade();
            changeOnce(f, added, step);
            // The first change edits the spare copy made of the history read at start.
            QCOMPARE(VurHistoryStore::wholeCopiesMade() - copies, holdEach && step > 0 ? 1 : 0);
            f.compareWithStore();
            if (QTest::currentTestFailed()) {
                qWarning("after step %d", step);
                return;
            }
        }
        QCOMPARE(held, asShown);
    }

    // A list still held at the next change waits beside the one that change replaces: the
    // change after finds whichever was let go first, so that figures computed on the
    // newer list (which hold it longer) cost no copy once the older one is let go.
    void anOlderListLetGoLaterIsReused_data()
    {
        addChangeKinds();
    }

    void anOlderListLetGoLaterIsReused()
    {
        QFETCH(int, added);
        ChangesFixture f(300);
        QList<VurTransaction> first = f.service->transactions();
        changeOnce(f, added, 0);
        const QList<VurTransaction> second = f.service->transactions();
        const QList<VurTransaction> secondAsShown(second.cbegin(), second.cend());
        // The list replaced first is held across the next change: that change copies.
        const qint64 copies = VurHistoryStore::wholeCopiesMade();
        changeOnce(f, added, 1);
        QCOMPARE(VurHistoryStore::wholeCopiesMade() - copies, 1);
        // The list replaced second is held still, the first one is let go.
        first = QList<VurTransaction>();
        changeOnce(f, added, 2);
        QCOMPARE(VurHistoryStore::wholeCopiesMade() - copies, 1);
        f.compareWithStore();
        QCOMPARE(second, secondAsShown);
        changeOnce(f, added, 3);
        f.compareWithStore();
    }

    // With the figures made on workers, as in the application: a change that comes right
    // after the last one edits the list that one replaced once the figures of the last
    // change are published; the figures let it go as soon as they are superseded.
    void aChangeRightAfterTheLastCopiesNoList_data()
    {
        addChangeKinds();
    }

    void aChangeRightAfterTheLastCopiesNoList()
    {
        QFETCH(int, added);
        DerivedValueSignals::setSynchronousEverywhere(false);
        ChangesFixture f(300, true);
        for (int step = 0; step < 6; step += 2) {
            settleLoopAndWorkers();
            QCOMPARE(f.service->subscriptionSnapshot()->revision, f.service->transactionsRevision());
            QVERIFY(!f.service->reviewFindings().isEmpty());
            changeOnce(f, added, step);
            settleLoopAndWorkers();
            const qint64 copies = VurHistoryStore::wholeCopiesMade();
            changeOnce(f, added, step + 1);
            QCOMPARE(VurHistoryStore::wholeCopiesMade() - copies, 0);
        }
        settleLoopAndWorkers();
        f.compareWithStore();
        QCOMPARE(f.service->reviewFindings(), findingsMadeAfresh(f));
    }

    // A change right after one whose review findings never came (its run waits behind
    // held workers): the published findings are still those of the list two changes back,
    // and they must not keep it, or the store copies the whole history to make the change.
    void aChangeAfterOneWhoseFindingsWaitCopiesNoList_data()
    {
        addChangeKinds();
    }

    void aChangeAfterOneWhoseFindingsWaitCopiesNoList()
    {
        QFETCH(int, added);
        DerivedValueSignals::setSynchronousEverywhere(false);
        ChangesFixture f(300, true);
        settleLoopAndWorkers();
        const QList<ReviewFinding> published = f.service->reviewFindings();
        QVERIFY(!published.isEmpty());
        {
            PoolHold holds;
            changeOnce(f, added, 0);
            const qint64 copies = VurHistoryStore::wholeCopiesMade();
            changeOnce(f, added, 1);
            QCOMPARE(VurHistoryStore::wholeCopiesMade() - copies, 0);
            // Still the findings of the list two changes back: nothing newer was published.
            QCOMPARE(f.service->reviewFindings(), published);
        }
        settleLoopAndWorkers();
        f.compareWithStore();
        QCOMPARE(f.service->reviewFindings(), findingsMadeAfresh(f));
    }

    // Changes in a row while every worker computes something else: the figures asked for
    // over each list never begin, and what they captured must not wait for a worker to be
    // freed, or the list one change back is still held when the next change wants it.
    void changesInARowWhileEveryWorkerIsBusyCopyNoList_data()
    {
        addChangeKinds();
    }

    void changesInARowWhileEveryWorkerIsBusyCopyNoList()
    {
        QFETCH(int, added);
        DerivedValueSignals::setSynchronousEverywhere(false);
        ChangesFixture f(300, true);
        settleLoopAndWorkers();
        const QList<ReviewFinding> published = f.service->reviewFindings();
        {
            PoolHold holds;
            const qint64 copies = VurHistoryStore::wholeCopiesMade();
            for (int step = 0; step < 4; ++step) {
                changeOnce(f, added, step);
                waitForReleases();
            }
            QCOMPARE(VurHistoryStore::wholeCopiesMade() - copies, 0);
            QCOMPARE(f.service->reviewFindings(), published);
        }
        settleLoopAndWorkers();
        f.compareWithStore();
        QCOMPARE(f.service->reviewFindings(), findingsMadeAfresh(f));
    }

    // The figures asked for over a list (here still waiting for a worker) let it go as soon
    // as a change replaces it, before the listeners of the new list run: the store's worker
    // can reuse it while they do, instead of after the whole publication.
    void figuresLetAReplacedListGoBeforeItsListenersRun_data()
    {
        addChangeKinds();
    }

    void figuresLetAReplacedListGoBeforeItsListenersRun()
    {
        QFETCH(int, added);
        DerivedValueSignals::setSynchronousEverywhere(false);
        ChangesFixture f(300, true);
        settleLoopAndWorkers();
        PoolHold holds;
        changeOnce(f, added, 0);
        QVERIFY(f.service->isComputingSubscriptionValues());
        QList<VurTransaction> replaced = f.service->transactions();
        std::optional<bool> heldElsewhere;
        const QMetaObject::Connection listening =
            connect(f.service.get(), &VurSyncService::transactionsChanged, this, [&] {
                // Only the store's list kept for reuse, and this test, may hold it now.
                f.store->dropSpareLists();
                waitForReleases();
                heldElsewhere = !replaced.isDetached();
            });
        changeOnce(f, added, 1);
        disconnect(listening);
        QCOMPARE(heldElsewhere, std::optional<bool>(false));
        replaced = QList<VurTransaction>();
        holds.letGo();
        settleLoopAndWorkers();
        f.compareWithStore();
        QCOMPARE(f.service->reviewFindings(), findingsMadeAfresh(f));
    }

    // The store patches its own copy of the list it handed out, or copies the one it is
    // given; either way the result equals a read and the list given stays as it was.
    void patchLeavesThePublishedList_data()
    {
        QTest::addColumn<bool>("handedOut");
        QTest::addColumn<int>("operation");
        for (const bool handedOut : {true, false}) {
            const char *const from = handedOut ? "own copy" : "given list";
            QTest::addRow("%s, category of one", from) << handedOut << 0;
            QTest::addRow("%s, category of many", from) << handedOut << 1;
            QTest::addRow("%s, new at the front, one sent again", from) << handedOut << 2;
            QTest::addRow("%s, older ones behind", from) << handedOut << 3;
            QTest::addRow("%s, newer than every shown one, one sent again", from) << handedOut << 4;
            QTest::addRow("%s, more newer ones than the copy has room for", from) << handedOut << 5;
        }
    }

    void patchLeavesThePublishedList()
    {
        QFETCH(bool, handedOut);
        QFETCH(int, operation);
        ChangesFixture f(400);
        VurHistoryStore &store = *f.store;
        // A store that has patched once keeps a copy of each list it hands out.
        (void)store.patched(store.read(), store.takeChange());
        StoredVurHistory published = store.read();
        if (!handedOut)
            published.transactions = QList<VurTransaction>(published.transactions.cbegin(),
                                                           published.transactions.cend());
        const QList<VurTransaction> shown(published.transactions.cbegin(), published.transactions.cend());
        const auto categoryFor = [&](const VurTransaction &movement) {
            for (const CategoryValue &c : f.service->categories())
                if (!c.isArchived && accepts(c.kind, movement.amount) && movement.categoryID != c.id)
                    return c.id;
            return QString();
        };

        switch (operation) {
        case 0:
            store.assignCategory(shown.at(11).id, categoryFor(shown.at(11)), true);
            break;
        case 1:
            for (qsizetype at = 0; at < shown.size(); at += 37)
                store.assignCategory(shown.at(at).id, categoryFor(shown.at(at)), true);
            break;
        case 2: {
            VurStatement s = f.statement;
            s.transactions = f.fresh(30, 0);
            VurTransaction again = shown.at(200);
            again.amount = Decimal::fromInt(-77);
            s.transactions.append(again);
            store.storeStatement(s, now, std::nullopt);
            break;
        }
        case 3: {
            VurStatement s = f.statement;
            s.transactions = f.fresh(12, 400);
            store.storeStatement(s, now, std::nullopt);
            break;
        }
        case 4:
        case 5: {
            VurStatement s = f.statement;
            for (int i = operation == 4 ? 3 : 5000; i > 0; --i)
                s.transactions.append(TransactionBuilder(QString::number(f.nextID++))
                                          .date(now.addingSeconds(3600.0 * i))
                                          .amount(amounts[i % 7]));
            if (operation == 4) {
                VurTransaction again = shown.at(3);
                again.amount = Decimal::fromInt(-78);
                s.transactions.append(again);
            }
            store.storeStatement(s, now, std::nullopt);
            break;
        }
        }
        const HistoryChange change = store.takeChange();
        QVERIFY(change.touchesMovements() && !change.wholeHistory);
        const StoredVurHistory patched = store.patched(published, change);
        QCOMPARE(published.transactions, shown);
        QVERIFY(patched.transactions != shown);
        VurHistoryStore reader(false, f.folder.at(QStringLiteral("VurHistory.sqlite")));
        reader.activate(f.account.id, f.account.accountKey);
        QCOMPARE(patched, reader.read());

        // The next change patches the list just handed out.
        const QList<VurTransaction> next(patched.transactions.cbegin(), patched.transactions.cend());
        store.assignCategory(next.at(5).id, categoryFor(next.at(5)), true);
        const StoredVurHistory again = store.patched(patched, store.takeChange());
        QCOMPARE(patched.transactions, next);
        QVERIFY(again.transactions != next);
        QCOMPARE(again, reader.read());
    }

    // The change names what it changed; a change that touches no movement keeps the list.
    void changeNamesTheMovement()
    {
        ChangesFixture f(200);
        QSignalSpy changes(f.service.get(), &VurSyncService::historyChanged);
        QSignalSpy transactions(f.service.get(), &VurSyncService::transactionsChanged);
        const QString id = f.service->transactions().at(7).id;
        const QString category = f.categoriesFor(7).first();
        const quint64 before = f.service->historyRevision();

        f.service->assignCategory(id, category, true);
        QCOMPARE(changes.size(), 1);
        auto change = changes.takeFirst().at(0).value<HistoryChange>();
        QCOMPARE(change.changed, QSet<QString>{id});
        QVERIFY(change.added.isEmpty() && change.removed.isEmpty() && !change.wholeHistory);
        QCOMPARE(change.revision, before + 1);
        QCOMPARE(transactions.size(), 1);

        // The same assignment again writes the row but changes nothing shown.
        f.service->assignCategory(id, category, true);
        QCOMPARE(transactions.size(), 1);
        QCOMPARE(changes.size(), 1);
        changes.clear();

        f.service->saveManualReserve(ReserveMonth(now), QStringLiteral("100"));
        change = changes.takeFirst().at(0).value<HistoryChange>();
        QVERIFY(change.reserves);
        QVERIFY(!change.touchesMovements());
        QCOMPARE(transactions.size(), 1);
        f.compareWithStore();
    }

    // A patch that fails reads everything again; a write that fails leaves nothing behind.
    void failuresReadEverything()
    {
        ChangesFixture f(500);
        QSignalSpy changes(f.service.get(), &VurSyncService::historyChanged);
        const int reads = f.counting->reads;
        f.counting->failNextPatch = true;
        f.service->assignCategory(f.service->transactions().at(3).id, f.categoriesFor(3).first(), true);
        QCOMPARE(f.counting->reads, reads + 1);
        QVERIFY(changes.takeFirst().at(0).value<HistoryChange>().wholeHistory);
        QVERIFY(!f.service->categoryError());
        f.compareWithStore();

        // A batch that no longer matches what is stored writes nothing; the next change
        // is only what the next write did.
        UndoManager undo;
        const auto batch =
            f.service->previewCategoryBatch({f.service->transactions().at(5).id}, f.categoriesFor(5).at(0));
        QVERIFY(batch);
        f.service->assignCategory(f.service->transactions().at(5).id, f.categoriesFor(5).at(1), true);
        changes.clear();
        QVERIFY(!f.service->applyCategoryBatch(*batch, &undo));
        QVERIFY(f.service->categoryError());
        f.compareWithStore();
        f.service->assignCategory(f.service->transactions().at(9).id, f.categoriesFor(9).first(), true);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).value<HistoryChange>().changed,
                 QSet<QString>{f.service->transactions().at(9).id});
        f.compareWithStore();
    }
};

QTEST_GUILESS_MAIN(TstHistoryChanges)
#include "tst_history_changes.moc"
