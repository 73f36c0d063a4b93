/*
 * Checks that every kind of published change to the movement list leaves the replaced list with no
 * holder once the event loop and workers settle. One app container serves the whole case, with
 * account Firma synchronised and derived-value signals made synchronous, so each data row starts
 * from the state the row before left. Each row opens a screen, picks an unsplit payment and
 * another expense category, makes its change, settles, drops the store's spare lists and checks
 * that the old list is detached. Each row also checks that the subscription snapshot, any kept
 * index and the screen's rows all refer to the newly published list.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/history/vur_history_store.h"
#include "core/movement_screen/movement_index_shelf.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/kit/derived_value.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "foundation/prague_calendar.h"
#include "support/app/test_app_container.h"
#include "support/settle.h"
#include "support/worker_hold.h"

#include <QTest>
#include <QThreadPool>

using namespace zorvik;

namespace {

// Data rows of supersededListHasNoHolder; with screenClosed the screen is gone before the change,
// so only the index kept on the shelf follows it.
enum class ListChange { rowMenuCategory, batchWithUndo, undo, syncAddingMovements, screenClosed };

} // namespace

// Registered so that ListChange can be a QTest data column.
Q_DECLARE_METATYPE(ListChange)

// One published movement list, shared: once a change is published and the work it started
// is done, the list it replaced has no holder left (no undo step, derived value, spare copy
// or screen model), and the derived values and the screen's rows share the new one.
class MovementListMemoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;

    std::unique_ptr<MovementsScreenModel> makeScreenModel() { return app->openMovementsScreen(); }

    // An expense category that the movement does not have yet.
    QString otherExpenseCategory(const VurTransaction &movement) const
    {
        // Returns the first unarchived expense category other than the movement's own, or an empty
        // string when there is none, which the test treats as a failure.
        for (const CategoryValue &category : app->services().sync()->categories())
            if (category.kind == CategoryKind::expense && !category.isArchived && category.id != movement.categoryID)
                return category.id;
        return {};
    }

    std::optional<VurTransaction> payment() const
    {
        // Returns the first negative, unsplit movement in the published order. Split movements are
        // skipped, and the result is nullopt when the account has no such payment.
        for (const VurTransaction &movement : app->services().sync()->transactions())
            if (movement.amount.isNegative() && !movement.split)
                return movement;
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Derived values emit their signals synchronously for the whole case, so settling the loop
        // and workers is enough for every holder to move to the new list. cleanupTestCase turns
        // this off again.
        DerivedValueSignals::setSynchronousEverywhere(true);
        app = std::make_unique<TestAppContainer>();
        QVERIFY(!app->addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA).isNull());
        QVERIFY(app->runSync());
        QVERIFY(!app->services().sync()->transactions().isEmpty());
    }

    void cleanupTestCase()
    {
        app.reset();
        // Restores asynchronous derived-value signals so that the process-wide switch does not
        // outlive this case.
        DerivedValueSignals::setSynchronousEverywhere(false);
    }

    void supersededListHasNoHolder_data()
    {
        QTest::addColumn<ListChange>("change");
        QTest::newRow("category from the row menu") << ListChange::rowMenuCategory;
        QTest::newRow("batch with its undo step") << ListChange::batchWithUndo;
        QTest::newRow("the undo step taken") << ListChange::undo;
        QTest::newRow("synchronisation adding movements") << ListChange::syncAddingMovements;
        QTest::newRow("category changed while the index is kept") << ListChange::screenClosed;
    }

    void supersededListHasNoHolder()
    {
        QFETCH(ListChange, change);
        VurSyncService *sync = app->services().sync();
        std::unique_ptr<MovementsScreenModel> model = makeScreenModel();
        const std::optional<VurTransaction> movement = payment();
        QVERIFY(movement);
        const QString id = movement->id;
        const QString category = otherExpenseCategory(*movement);
        QVERIFY(!category.isEmpty());
        // The undo row needs an undo step to take, so a batch is applied before the list under
        // watch is captured.
        if (change == ListChange::undo) {
            const std::optional<CategoryBatch> batch = sync->previewCategoryBatch({id}, category);
            QVERIFY(batch);
            QVERIFY(sync->applyCategoryBatch(*batch, &app->undoManager));
        }
        // Settling before the capture makes the list taken below the one that the change replaces,
        // not one still in flight.
        settleLoopAndWorkers();

        // This copy shares the current list. Once every other holder lets it go, it is the only
        // one left and isDetached turns true.
        QList<VurTransaction> former = sync->transactions();
        switch (change) {
        case ListChange::screenClosed:
            // Closing the screen gives its index back to the shelf, so the change that follows is
            // tracked by the kept index alone.
            model.reset();
            QVERIFY(app->environment().movementIndexShelf->kept());
            sync->assignCategory(id, category, true);
            break;
        case ListChange::rowMenuCategory:
            sync->assignCategory(id, category, true);
            break;
        case ListChange::batchWithUndo: {
            const std::optional<CategoryBatch> batch = sync->previewCategoryBatch({id}, category);
            QVERIFY(batch);
            QVERIFY(sync->applyCategoryBatch(*batch, &app->undoManager));
            break;
        }
        case ListChange::undo:
            QVERIFY(app->undoManager.canUndo());
            app->undoManager.undo();
            break;
        case ListChange::syncAddingMovements: {
            // Moves the clock and the fake bank's today three days on, so the next sync has later
            // days to bring movements from.
            app->clock.advance(3 * 86400.0);
            const PragueDateFields today = PragueCalendar::fields(app->clock.now());
            app->bank.setToday(QDate(today.year, today.month, today.day));
            QVERIFY(app->runSync());
            break;
        }
        }
        settleLoopAndWorkers();

        QVERIFY2(sync->transactions().constData() != former.constData(), "the change published no new list");
        // The store may keep the replaced list to edit for the next change: nobody else may.
        app->services().historyStore()->dropSpareLists();
        QVERIFY2(former.isDetached(), "the replaced movement list is still held");
        // The subscription values are made of the published movements, and hold none of them.
        QCOMPARE(sync->subscriptionSnapshot()->revision, sync->transactionsRevision());
        // The shelf keeps an index only while no screen holds it. When one is kept, it must read
        // the new list and not a copy of it.
        if (const MovementIndex *kept = app->environment().movementIndexShelf->kept())
            QVERIFY(kept->sources().movements.constData() == sync->transactions().constData());
        if (model) {
            // The screen's rows are the published movements read in place, not copies.
            const QList<VurTransaction> published = sync->transactions();
            const MovementRowsView rows = model->browser().rows();
            QVERIFY(!rows.isEmpty());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // Compares addresses: every row's movement must lie inside the published list's
                // storage, which shows that it is read in place.
                const VurTransaction *shown = &rows.movement(i);
                QVERIFY(shown >= published.constData() && shown < published.constData() + published.size());
            }
        }
    }
};

QTEST_MAIN(MovementListMemoryTest)
#include "tst_movement_list_memory.moc"
