#include "core/history/vur_history_store.h"
#include "core/movement_screen/movement_index_shelf.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/notes/movement_notes_model.h"
#include "support/app/test_app_container.h"
#include "support/worker_hold.h"

#include <QTest>
#include <QThreadPool>

using namespace zorvik;

// The movement index outlives the movements screen: built on a worker from the first read on,
// lent to a screen that opens, given back when it closes and kept up to date meanwhile.
class MovementIndexShelfTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    QUuid m_account;

    MovementIndexShelf *shelf() { return app->environment().movementIndexShelf; }

    std::unique_ptr<MovementsScreenModel> openScreen() { return app->openMovementsScreen(); }

    // Whether the kept index holds the published movements, one entry each.
    bool keptIsCurrent()
    {
        const MovementIndex *kept = shelf()->kept();
        const QList<VurTransaction> published = app->services().sync()->transactions();
        return kept && kept->sources().movements.constData() == published.constData()
               && kept->entries().size() == size_t(published.size());
    }

    // A second account synchronised, then the first one shown again with its index kept.
    void twoAccountsOnTheFirst(QUuid &first, QUuid &second)
    {
        VurSyncService *sync = app->services().sync();
        first = app->services().accounts()->registry()->active()->id;
        second = app->addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QVERIFY(!second.isNull());
        QVERIFY(app->runSync());
        QVERIFY(app->services().accounts()->select(first));
        QTRY_VERIFY(!sync->transactions().isEmpty());
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
    }

    // Gives the newest movement another category of its kind; that category.
    QString changeFirstCategory()
    {
        VurSyncService *sync = app->services().sync();
        const VurTransaction first = sync->transactions().first();
        QString category;
        for (const CategoryValue &value : sync->categories())
            if (value.kind == (first.amount.isNegative() ? CategoryKind::expense : CategoryKind::income)
                && value.id != first.categoryID)
                category = value.id;
        if (!category.isEmpty())
            sync->assignCategory(first.id, category, true);
        return category;
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestAppContainer>();
        m_account = app->addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(!m_account.isNull());
        QVERIFY(app->runSync());
        QVERIFY(!app->services().sync()->transactions().isEmpty());
        QTRY_VERIFY(!shelf()->isFollowing());
    }

    void cleanup() { app.reset(); }

    void builtFromTheFirstReadOn() { QVERIFY(keptIsCurrent()); }

    // The order a screen opens in is sorted on the shelf's worker, from the first read
    // and after each change it follows, so the opening screen finds it made.
    void theOpeningOrderIsSortedBeforehand()
    {
        const auto orderIsKept = [this] {
            return shelf()->kept()->keepsOrder(MovementsScreenModel::defaultSortOrder);
        };
        QVERIFY(keptIsCurrent());
        QVERIFY(orderIsKept());
        QVERIFY(!changeFirstCategory().isEmpty());
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
        QVERIFY(orderIsKept());
    }

    void lentToAnOpenScreenAndGivenBack()
    {
        std::unique_ptr<MovementsScreenModel> screen = openScreen();
        QVERIFY(!shelf()->kept());
        QCOMPARE(screen->browser().rows().size(), app->services().sync()->transactions().size());
        // A second window's screen builds its own meanwhile.
        std::unique_ptr<MovementsScreenModel> second = openScreen();
        QCOMPARE(second->rowIDs(), screen->rowIDs());
        second.reset();
        QVERIFY(shelf()->kept());
        // Given back while the first screen is open, it still follows the history.
        changeFirstCategory();
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
        screen.reset();
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
    }

    // The hashes of the notes and aliases are made once for the shelf and every screen
    // that opens, while the notes and aliases stay; a change still reaches them.
    void screensHandOverTheShelfsNoteHashes()
    {
        MovementNotesModel *notes = app->services().notes();
        const QString firstID = app->services().sync()->transactions().first().id;
        const QUuid account = m_account;
        QVERIFY(notes->save(QStringLiteral("Pekárna u Mlýna"), {}, firstID, account));
        const auto openAndClose = [this] {
            std::unique_ptr<MovementsScreenModel> screen = openScreen();
            QVERIFY(!screen->browser().rows().isEmpty());
            screen.reset();
            QTRY_VERIFY(!shelf()->isFollowing());
            QVERIFY(keptIsCurrent());
        };
        openAndClose();
        const MovementIndex::Sources before = shelf()->kept()->sources();
        QVERIFY(before.annotations.contains(firstID));
        for (int round = 0; round < 2; ++round) {
            openAndClose();
            const MovementIndex::Sources after = shelf()->kept()->sources();
            QVERIFY(after.annotations.isSharedWith(before.annotations));
            QVERIFY(after.documentCounts && before.documentCounts
                    && after.documentCounts->isSharedWith(*before.documentCounts));
        }

        QVERIFY(notes->save(QStringLiteral("Trh"), {}, firstID, account));
        std::unique_ptr<MovementsScreenModel> screen = openScreen();
        MovementFilter searching = screen->filter();
        searching.searchText = QStringLiteral("trh");
        screen->setFilter(searching);
        QVERIFY(screen->rowIDs().contains(firstID));
    }

    // A screen that opens while a worker brings the kept index up to a change builds its own:
    // the worker's index is given up, not kept beside the screen's once it lands.
    void aScreenOpeningWhileTheIndexFollowsAChangeSupersedesIt()
    {
        std::unique_ptr<MovementsScreenModel> screen;
        {
            PoolHold hold;
            QVERIFY(!changeFirstCategory().isEmpty());
            QVERIFY(shelf()->isFollowing());
            screen = openScreen();
        }
        waitForWorkers();
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(!screen->browser().isIndexing());
        QVERIFY(!shelf()->isFollowing());
        QVERIFY2(!shelf()->kept(), "a superseded index was kept while the screen holds its own");
        QCOMPARE(screen->browser().rows().size(), app->services().sync()->transactions().size());
        screen.reset();
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
    }

    void followsChangesWhileNoScreenHoldsIt()
    {
        VurSyncService *sync = app->services().sync();
        const VurTransaction first = sync->transactions().first();
        QList<VurTransaction> former = sync->transactions();
        const QString category = changeFirstCategory();
        QVERIFY(!category.isEmpty());
        QVERIFY(sync->transactions().constData() != former.constData());
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
        waitForWorkers();
        // Results of other workers may still wait in the event queue with the old list; the
        // store may keep it to edit for the next change.
        app->services().historyStore()->dropSpareLists();
        QTRY_VERIFY2(former.isDetached(), "the kept index still holds the replaced list");

        // A screen opening now shows the change.
        std::unique_ptr<MovementsScreenModel> screen = openScreen();
        QCOMPARE(screen->movement(first.id)->categoryID, std::optional<QString>(category));
        bool shown = false;
        for (const MovementTableRow &row : screen->browser().rows())
            shown = shown || (row.id() == first.id && row.transaction.categoryID == category);
        QVERIFY(shown);
    }

    // The index of the account left is put aside with its kept history: switching back takes
    // it up again instead of indexing every movement on a worker, whether the screen was
    // open or not; rows shown afterwards are the account's own.
    void theIndexOfTheAccountLeftIsTakenUpOnTheWayBack_data()
    {
        QTest::addColumn<bool>("screenOpen");
        QTest::newRow("no screen") << false;
        QTest::newRow("screen open") << true;
    }

    void theIndexOfTheAccountLeftIsTakenUpOnTheWayBack()
    {
        QFETCH(bool, screenOpen);
        VurSyncService *sync = app->services().sync();
        QUuid firm, home;
        twoAccountsOnTheFirst(firm, home);
        if (QTest::currentTestFailed())
            return;
        const QList<VurTransaction> firmMovements = sync->transactions();
        std::unique_ptr<MovementsScreenModel> screen = screenOpen ? openScreen() : nullptr;
        QVERIFY(app->services().accounts()->select(home));
        QTRY_VERIFY(!sync->transactions().isEmpty());
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(sync->keepsLeftMovements(firmMovements));

        QVERIFY(app->services().accounts()->select(firm));
        QTRY_COMPARE(sync->transactions().constData(), firmMovements.constData());
        if (screenOpen) {
            QCOMPARE(screen->browser().rows().size(), firmMovements.size());
            QVERIFY(!screen->browser().isIndexing());
            const QStringList rows = screen->rowIDs();
            QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()), sync->movementIDs());
            screen.reset();
        }
        // Nothing left to build: the kept index holds these very movements.
        QVERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
    }

    // Switching back before the other account's index is made: the kept index of the account
    // comes back, and the other one is put aside rather than brought up to these movements.
    void switchingBackBeforeTheOtherIndexIsMadeTakesUpTheKeptOne()
    {
        VurSyncService *sync = app->services().sync();
        QUuid firm, home;
        twoAccountsOnTheFirst(firm, home);
        if (QTest::currentTestFailed())
            return;
        const MovementIndex *firmIndex = shelf()->kept();
        {
            PoolHold hold;
            QVERIFY(app->services().accounts()->select(home));
            QTRY_VERIFY(shelf()->isFollowing());
            QVERIFY(app->services().accounts()->select(firm));
            QTRY_VERIFY(!sync->transactions().isEmpty());
        }
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
        QCOMPARE(shelf()->kept(), firmIndex);
    }

    // A screen of the account left that closes only after the switch (the section area retires
    // it from the event loop, cut off from the services) gives back an index of other
    // movements while the new screen holds the current one: nothing is indexed beside it.
    void aScreenOfTheAccountLeftClosingLateIsNotIndexedAgain()
    {
        VurSyncService *sync = app->services().sync();
        std::unique_ptr<MovementsScreenModel> left = openScreen();
        QObject::disconnect(sync, nullptr, left.get(), nullptr);
        QVERIFY(!app->addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB).isNull());
        QVERIFY(app->runSync());
        std::unique_ptr<MovementsScreenModel> shown = openScreen();
        QTRY_VERIFY(!shown->browser().isIndexing());
        left.reset();
        QVERIFY(!shelf()->isFollowing());
        shown.reset();
        QTRY_VERIFY(!shelf()->isFollowing());
        QVERIFY(keptIsCurrent());
    }
};

QTEST_MAIN(MovementIndexShelfTest)
#include "tst_movement_index_shelf.moc"
