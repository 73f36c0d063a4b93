/*
 * Exercises the sheet that previews and applies moving a set of transactions into another
 * category, and the undo and redo controls. Most tests download three months of history, ask the
 * sync service for a batch that moves three expenses to "expense-other", and then build a
 * CategoryBatchReview from the environment, that batch, the undo manager and an optional callback.
 * The apply button depends on there being changes, an undo manager and no running sync. Applying
 * records an undo action named after the batch title and sets the service's notice. A stale batch
 * is refused with the sheet left open. Adding another account closes the sheet and empties the
 * undo history.
 */
#include "categories_test_fixture.h"
#include "core/kit/undo_manager.h"
#include "support/settle.h"
#include "support/task_driver.h"
#include "ui/categories/category_batch_review.h"
#include "ui/categories/category_undo_controls.h"
#include "ui/design/vessa_button.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

using namespace zorvik;
using namespace zorvik::categoriestest;

namespace {

// Collects up to `count` ids of negative-amount transactions not already in "expense-other", so
// moving each one there is a real change. Which ids are picked depends on the order of
// transactions(). If fewer qualify, fewer are returned.
QSet<QString> expenseIds(VurSyncService *sync, int count)
{
    QSet<QString> ids;
    for (const VurTransaction &row : sync->transactions()) {
        if (row.amount.isNegative() && row.categoryID != QStringLiteral("expense-other") && ids.size() < count)
            ids.insert(row.id);
    }
    return ids;
}

// Any test that needs a batch cannot go on without one, so a failed preview stops the whole run
// with the service's error as the message.
CategoryBatch threeChanges(VurSyncService *sync)
{
    const std::optional<CategoryBatch> batch =
        sync->previewCategoryBatch(expenseIds(sync, 3), QStringLiteral("expense-other"));
    if (!batch)
        qFatal("no batch: %s", qPrintable(sync->categoryError().value_or(QString())));
    return *batch;
}

// The 5000 ms bank delay keeps the next sync running while the test checks the UI. Callers cancel
// the sync and set the delay back to 0 afterwards.
void startHangingSync(CategoriesFixture &f)
{
    f.app.clock.advance(3600); // past the bank's pause after the first sync
    f.app.bank.setDelayMs(5000);
}

} // namespace

class CategoryBatchReviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A sync a test left running ends from the loop once its client is gone: let it, so
    // its frames finish before the next test or the end of the run.
    void cleanup() { settleLoopAndWorkers(); }

    void showsTheBatch()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        // Three ids give three changes, each moving a transaction out of its current category.
        CategoryBatch batch = threeChanges(f.sync());
        QCOMPARE(batch.changes.size(), 3);
        // A category deleted since the preview still reads from the batch's snapshot.
        batch.expectedCategories.append({QStringLiteral("gone"), QStringLiteral("Zrušená"), CategoryKind::expense});
        // The first change's earlier category is set to the appended one. Its column reads the
        // name "Zrušená" from expectedCategories.
        batch.changes[0].before = {QStringLiteral("gone"), true, std::nullopt};
        CategoryBatchReview sheet(f.app.environment(), batch, &f.app.undoManager, {}, nullptr);
        QCOMPARE(sheet.titleLabel()->text(), batch.title);
        // Selected 3, changed 3, untouched 0. The untouched label stays hidden because the batch
        // keeps no manual assignments.
        QCOMPARE(sheet.countsLabel()->text(), QStringLiteral("Vybrané pohyby: 3 · změny: 3 · beze změny: 0"));
        QVERIFY(!sheet.untouchedLabel()->isVisibleTo(&sheet));
        QVERIFY(sheet.explanationLabel()->text().contains(QStringLiteral("Zpět nebo Ctrl+Z")));
        QAbstractItemModel *model = sheet.table()->model();
        // The tester checks the model's structure throughout the test and reports any
        // inconsistency as a QtTest failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pohyb"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Zrušená · ručně"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Ostatní výdaje · ručně"));
        QCOMPARE(model->index(0, 0).data().toString(), batch.changes[0].row.title());
        QVERIFY(model->index(0, 0).data(CategoryBatchChangesModel::DetailRole).toString().contains(QStringLiteral(" · ")));
        QCOMPARE(sheet.applyButton()->text(), QStringLiteral("Použít změny (3)"));
        QVERIFY(sheet.applyButton()->isEnabled());
        QVERIFY(!sheet.noUndoLabel()->isVisibleTo(&sheet));
        QVERIFY(!sheet.errorLabel()->isVisibleTo(&sheet));
        QVERIFY(!sheet.emptyLabel()->isVisibleTo(&sheet));
    }

    // A 3-row table takes its natural height, 218. A 10-row table stops at 350 and scrolls inside.
    void tableHeight_data()
    {
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("height");
        QTest::newRow("three") << 3 << 218;
        QTest::newRow("ten scroll inside") << 10 << 350;
    }
    void tableHeight()
    {
        QFETCH(int, changes);
        QFETCH(int, height);
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        CategoryBatch batch = threeChanges(f.sync());
        // Repeats the first change to reach the wanted count. The resize then trims the list when
        // fewer than three are wanted.
        while (batch.changes.size() < changes)
            batch.changes.append(batch.changes.first());
        batch.changes.resize(changes);
        // Two untouched manual assignments make the untouched label visible, with that count in
        // its text.
        batch.untouchedManualCount = 2;
        CategoryBatchReview sheet(f.app.environment(), batch, &f.app.undoManager, {}, nullptr);
        sheet.show();
        QCOMPARE(sheet.table()->height(), height);
        QCOMPARE(sheet.table()->verticalScrollBar()->maximum() > 0, changes == 10);
        QVERIFY(sheet.untouchedLabel()->isVisible());
        QCOMPARE(sheet.untouchedLabel()->text(), QStringLiteral("Ruční zařazení nebo rozdělení ponecháme u 2 pohybů."));
    }

    void noChangesOrNoUndoManagerCannotApply()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        CategoryBatch empty = threeChanges(f.sync());
        // A batch with no changes shows no table, only the empty label, and its apply button
        // counts 0 and is disabled.
        empty.changes.clear();
        CategoryBatchReview nothing(f.app.environment(), empty, &f.app.undoManager, {}, nullptr);
        QVERIFY(!nothing.table());
        QCOMPARE(nothing.emptyLabel()->text(), QStringLiteral("Zvolený postup nemění žádný pohyb."));
        QVERIFY(nothing.emptyLabel()->isVisibleTo(&nothing));
        QCOMPARE(nothing.applyButton()->text(), QStringLiteral("Použít změny (0)"));
        QVERIFY(!nothing.applyButton()->isEnabled());

        // Without an undo manager the batch cannot be applied, and the sheet says why.
        CategoryBatchReview orphan(f.app.environment(), threeChanges(f.sync()), nullptr, {}, nullptr);
        QVERIFY(orphan.noUndoLabel()->isVisibleTo(&orphan));
        QCOMPARE(orphan.noUndoLabel()->text(),
                 QStringLiteral("Historie změn v tomhle okně není dostupná. Otevři hlavní okno Zorvik a zkus to znovu."));
        QVERIFY(!orphan.applyButton()->isEnabled());
    }

    // Apply is disabled while a sync is running and enabled again once it is cancelled.
    void applyFollowsTheSync()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        CategoryBatchReview sheet(f.app.environment(), threeChanges(f.sync()), &f.app.undoManager, {}, nullptr);
        QVERIFY(sheet.applyButton()->isEnabled());
        startHangingSync(f);
        // Keeps the launched task for the rest of the test.
        auto run = launchTask(f.sync()->startSync());
        QVERIFY(f.sync()->isSyncRunning());
        QVERIFY(!sheet.applyButton()->isEnabled());
        f.sync()->cancelSync();
        QVERIFY(sheet.applyButton()->isEnabled());
        f.app.bank.setDelayMs(0);
    }

    void applyRunsTheCallbackAndCloses()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        const CategoryBatch batch = threeChanges(f.sync());
        int applied = 0;
        QPointer<CategoryBatchReview> sheet =
            new CategoryBatchReview(f.app.environment(), batch, &f.app.undoManager, [&] { ++applied; }, nullptr);
        sheet->open();
        sheet->applyButton()->click();
        // The callback runs exactly once, before the sheet goes.
        QCOMPARE(applied, 1);
        QTRY_VERIFY(!sheet);
        QVERIFY(f.sync()->categoryNotice()->startsWith(batch.title));
        // The undo action is named after the batch title, the same text the notice starts with.
        QCOMPARE(f.app.undoManager.undoActionName(), batch.title);
    }

    void staleBatchKeepsTheSheetOpen()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        const CategoryBatch batch = threeChanges(f.sync());
        // Renaming the target category after the preview makes the batch stale.
        QVERIFY(f.sync()->saveCategory(QStringLiteral("expense-other"), QStringLiteral("Jiné"), CategoryKind::expense));
        int applied = 0;
        QPointer<CategoryBatchReview> sheet =
            new CategoryBatchReview(f.app.environment(), batch, &f.app.undoManager, [&] { ++applied; }, nullptr);
        sheet->open();
        sheet->applyButton()->click();
        // A stale batch is refused: the sheet stays open with an error, the callback does not run
        // and nothing is added to the undo history.
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(applied, 0);
        QVERIFY(sheet->errorLabel()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(),
                 QStringLiteral("Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme "
                                "nepřepsali; připrav nový náhled."));
        QVERIFY(!f.app.undoManager.canUndo());
        sheet->cancelButton()->click();
        QTRY_VERIFY(!sheet);
    }

    void anotherAccountClosesItUnapplied()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        const QList<VurTransaction> before = f.sync()->transactions();
        QPointer<CategoryBatchReview> sheet =
            new CategoryBatchReview(f.app.environment(), threeChanges(f.sync()), &f.app.undoManager, {}, nullptr);
        sheet->open();
        // Adding a second account closes the open sheet without applying it, so the undo history
        // stays empty.
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        QTRY_VERIFY(!sheet);
        QVERIFY(!f.app.undoManager.canUndo());
    }

    // The labels gain the batch title whenever there is an action to undo or redo, and the buttons
    // follow the manager's state.
    void undoControlsFollowTheManager()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        UndoManager &manager = f.app.undoManager;
        CategoryUndoControls controls(f.app.environment(), &manager);
        const auto labels = [&] {
            return QStringList{controls.undoButton()->text(), controls.redoButton()->text()};
        };
        QCOMPARE(labels(), (QStringList{"Zpět", "Znovu"}));
        QVERIFY(!controls.undoButton()->isEnabled());
        QVERIFY(!controls.redoButton()->isEnabled());

        const CategoryBatch batch = threeChanges(f.sync());
        QVERIFY(f.sync()->applyCategoryBatch(batch, &manager));
        QCOMPARE(labels(), (QStringList{"Zpět: " + batch.title, "Znovu"}));
        QVERIFY(controls.undoButton()->isEnabled());
        QVERIFY(!controls.redoButton()->isEnabled());

        controls.undoButton()->click();
        QCOMPARE(labels(), (QStringList{"Zpět", "Znovu: " + batch.title}));
        // The undo notice counts the three transactions the batch moved.
        QVERIFY(f.sync()->categoryNotice()->startsWith(QStringLiteral("Vrácení změny · pohyby: 3")));
        QVERIFY(controls.redoButton()->isEnabled());

        controls.redoButton()->click();
        QCOMPARE(labels(), (QStringList{"Zpět: " + batch.title, "Znovu"}));
        QVERIFY(f.sync()->categoryNotice()->startsWith(QStringLiteral("Opakování změny")));

        // As the Edit menu does it.
        manager.undo();
        QCOMPARE(labels(), (QStringList{"Zpět", "Znovu: " + batch.title}));
        manager.redo();
        QCOMPARE(labels(), (QStringList{"Zpět: " + batch.title, "Znovu"}));

        startHangingSync(f);
        auto run = launchTask(f.sync()->startSync());
        // Undo is disabled during a running sync and enabled again once it is cancelled.
        QVERIFY(!controls.undoButton()->isEnabled());
        f.sync()->cancelSync();
        f.app.bank.setDelayMs(0);
        QVERIFY(controls.undoButton()->isEnabled());

        // A second account resets the history: plain labels and both buttons disabled.
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        QTRY_COMPARE(labels(), (QStringList{"Zpět", "Znovu"}));
        QVERIFY(!controls.undoButton()->isEnabled());
        QVERIFY(!controls.redoButton()->isEnabled());
    }

    // Without an undo manager both buttons show plain labels and stay disabled.
    void withoutManagerBothRest()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoryUndoControls controls(f.app.environment(), nullptr);
        QCOMPARE(controls.undoButton()->text(), QStringLiteral("Zpět"));
        QVERIFY(!controls.undoButton()->isEnabled());
        QVERIFY(!controls.redoButton()->isEnabled());
    }
};

QTEST_MAIN(CategoryBatchReviewTest)
#include "tst_category_batch_review.moc"
