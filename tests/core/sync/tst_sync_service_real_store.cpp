/*
 * Runs VurSyncService against a VurHistoryStore kept in a SQLite file in a temporary folder,
 * seeded with one downloaded statement. A fake client, a manual clock and memory preferences
 * supply the other dependencies. The service reaches the shared store through the makeHistory
 * callback. The test applies a category batch through an UndoManager and reads the file store
 * directly after the apply, the undo and the redo. This checks that each step changes the stored
 * rows and that the service's view matches them.
 */
#include "core/accounts/vur_history_sync_store.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_date_range.h"
#include "core/history/vur_bookmark_storage.h"
#include "core/shell/undo_manager.h"
#include "foundation/text_rules.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/fake_statement_client.h"
#include "support/temp_folder.h"

#include <QtTest>

using namespace zorvik;

namespace {

// A fixed instant feeds both the clock and the transaction dates, so each run sees the same data.
const Instant now(760000000);

// One CZK account with three debits. Transaction i is dated i days before now and has amount
// -100·i, which gives ids 1, 2, 3 with amounts -100, -200, -300.
VurStatement statement()
{
    VurStatement s;
    s.account.accountID = QStringLiteral("2900123456");
    s.account.bankID = QStringLiteral("2010");
    s.account.currency = QStringLiteral("CZK");
    s.account.closingBalance = Decimal::fromInt(1000);
    for (int i = 1; i <= 3; ++i) {
        VurTransaction t;
        t.id = QString::number(i);
        t.date = now.addingSeconds(-86400.0 * i);
        t.amount = Decimal::fromInt(-100 * i);
        t.currency = QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Obchod %1").arg(i);
        s.transactions.append(t);
    }
    return s;
}

} // namespace

// The service over the real store in a file: what the screens will do, end to end.
class SyncServiceRealStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchUndoAndRedoReachTheStoredRows()
    {
        TempFolder folder;
        auto store = std::make_shared<VurHistoryStore>(false, folder.at(QStringLiteral("VurHistory.sqlite")));
        const VurStatement downloaded = statement();
        // The same key goes to the local account and to store->activate, so the store and the
        // service's active account agree.
        const QString key = sha256Hex(downloaded.account.identity());

        LocalVurAccount account;
        account.id = QUuid::createUuid();
        account.label = QStringLiteral("Firma");
        account.accountKey = key;
        store->activate(account.id, key);
        // The rows are stored before the service is built, so its first read below already sees
        // all three.
        store->upsert(downloaded, now, VurDateRange::recent(now));

        ManualClock clock(now);
        FakeStatementClient client(clock);
        MemorySettingsStore prefs;
        VurSyncService::Dependencies d;
        d.client = &client;
        d.clock = &clock;
        d.preferences = &prefs;
        d.loadToken = [] { return std::optional<QString>(); };
        // Each call wraps the same shared store, so changes the service makes are what
        // store->read() returns below.
        d.makeHistory = [store]() -> std::unique_ptr<SyncHistoryStore> { return std::make_unique<VurHistorySyncStore>(store); };
        d.activeAccount = [account] { return std::optional<LocalVurAccount>(account); };
        d.activeBookmark = [] { return std::make_shared<MemoryVurBookmarkStorage>(); };
        d.onSyncedAccount = [](const VurAccount &, std::optional<Instant>) {};
        d.transferAccounts = [] { return QStringList(); };
        VurSyncService service(std::move(d));

        QCOMPARE(service.transactions().size(), 3);
        QCOMPARE(service.categories().size(), 15);

        // The batch is previewed for ids 1 and 2 only. Transaction 3 checks that the batch touches
        // nothing else.
        const CategoryBatch batch =
            store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("expense-software"));
        UndoManager undo;
        // Passing the undo manager registers the batch so it can be undone.
        QVERIFY(service.applyCategoryBatch(batch, &undo));
        // Reads the category straight from the file store, not through the service. It yields
        // nullopt both for an id that is not found and for a row without a category.
        const auto categoryOf = [&](const QString &id) {
            for (const VurTransaction &t : store->read().transactions)
                if (t.id == id)
                    return t.categoryID;
            return std::optional<QString>();
        };
        QCOMPARE(categoryOf(QStringLiteral("1")), std::optional<QString>(QStringLiteral("expense-software")));
        QCOMPARE(categoryOf(QStringLiteral("3")), std::optional<QString>());
        QVERIFY(undo.canUndo());
        // The undo action is named after the batch title.
        QCOMPARE(undo.undoActionName(), batch.title);

        undo.undo();
        QCOMPARE(categoryOf(QStringLiteral("1")), std::optional<QString>());
        // After the undo, the service's transactions match the stored rows exactly.
        QCOMPARE(service.transactions(), store->read().transactions);

        undo.redo();
        QCOMPARE(categoryOf(QStringLiteral("2")), std::optional<QString>(QStringLiteral("expense-software")));
        // After the redo, the notice reports the redone change for two movements.
        QCOMPARE(service.categoryNotice(), OptionalText(QStringLiteral("Opakování změny · pohyby: 2. Bankovní údaje se nezměnily.")));
    }
};

QTEST_GUILESS_MAIN(SyncServiceRealStoreTest)
#include "tst_sync_service_real_store.moc"
