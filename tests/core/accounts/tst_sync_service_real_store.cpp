#include "core/kit/undo_manager.h"
#include "support/sync_service_fixture.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::synctest;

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
                    return t.categoryID;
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
};

QTEST_GUILESS_MAIN(SyncServiceRealStoreTest)
#include "tst_sync_service_real_store.moc"
