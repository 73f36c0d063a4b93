#include "core/history/vur_history_store.h"
#include "core/movement_screen/movement_index_shelf.h"
#include "core/movement_screen/movements_screen_model.h"
#include "support/app/test_app_container.h"

#include <QTest>
#include <QThreadPool>

using namespace zorvik;

// The movement index outlives the movements screen: built on a worker from the first read on,
// lent to a screen that opens, given back when it closes and kept up to date meanwhile.
class MovementIndexShelfTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;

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
        QVERIFY(!app->addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA).isNull());
        QVERIFY(app->runSync());
        QVERIFY(!app->services().sync()->transactions().isEmpty());
        QTRY_VERIFY(!shelf()->isFollowing());
    }

    void cleanup() { app.reset(); }

    void builtFromTheFirstReadOn() { QVERIFY(keptIsCurrent()); }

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
        QThreadPool::globalInstance()->waitForDone();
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
};

QTEST_MAIN(MovementIndexShelfTest)
#include "tst_movement_index_shelf.moc"
