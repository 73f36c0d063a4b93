#include "core/kit/undo_manager.h"
#include "support/damaged_history_file.h"
#include "support/sync_service_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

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
        QTRY_VERIFY_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount() == 0, 30000);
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
