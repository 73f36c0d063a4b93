#pragma once

#include "core/accounts/sqlite_sync_history_store.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_date_range.h"
#include "core/history/vur_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "core/history/vur_history_store.h"
#include "foundation/text_rules.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/fake_statement_client.h"
#include "support/fake_sync_history_store.h"
#include "support/temp_folder.h"
#include "support/transaction_builder.h"

#include <functional>
#include <memory>
#include <optional>

namespace zorvik::synctest {

inline const Instant now(760000000);

// A movement `id` days before now, paid to "Obchod <id>".
inline VurTransaction movement(const QString &id, const char *amount, std::optional<QString> category = {})
{
    return TransactionBuilder(id)
        .date(now.addingSeconds(-86400.0 * id.toInt()))
        .amount(amount)
        .counterpart(QStringLiteral("Obchod ") + id)
        .category(category);
}

// A history stored for the local account: three payments and an income (movements 1 to 4),
// two expense categories and one income category, and a manual reserve for January 2025.
inline StoredVurHistory storedHistory(const LocalVurAccount &local, const QString &accountID)
{
    StoredVurHistory h;
    VurAccount account;
    account.accountID = accountID;
    account.bankID = QStringLiteral("2010");
    account.currency = QStringLiteral("CZK");
    account.closingBalance = Decimal::fromInt(1000);
    h.account = account;
    h.accountKey = local.accountKey;
    h.transactions = {movement("1", "-100"), movement("2", "-250.50"), movement("3", "-80"), movement("4", "500")};
    h.categories = {CategoryValue{"expense-software", "Software", CategoryKind::expense, false, 0},
                    CategoryValue{"expense-travel", "Cestovné", CategoryKind::expense, false, 1},
                    CategoryValue{"income-client", "Faktura / klient", CategoryKind::income, false, 2}};
    h.reserves = {{"2025-01", Decimal::fromInt(1200)}};
    return h;
}

// The service over the in-memory store: the parts every such test sets up alike. A test
// class derives from it, calls resetService() from init() and completes serviceDependencies().
class FakeStoreServiceFixture {
protected:
    MemorySettingsStore prefs;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<FakeStatementClient> client;
    FakeSyncHistoryStore *store = nullptr; // owned by the service
    bool storeOpens = true;
    std::shared_ptr<MemoryVurBookmarkStorage> binding;

    void resetService()
    {
        prefs = MemorySettingsStore();
        clock = std::make_unique<ManualClock>(now);
        client = std::make_unique<FakeStatementClient>(*clock);
        store = nullptr;
        storeOpens = true;
        binding = std::make_shared<MemoryVurBookmarkStorage>();
    }

    // The store fails to open unless storeOpens, and is filled by seed when it does. The
    // token, the active account and the hooks are the test's own.
    VurSyncService::Dependencies serviceDependencies(std::function<void(FakeSyncHistoryStore &)> seed)
    {
        VurSyncService::Dependencies d;
        d.client = client.get();
        d.clock = clock.get();
        d.preferences = &prefs;
        d.makeHistory = [this, seed = std::move(seed)]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            if (!storeOpens)
                throw VurHistoryError::unreadable();
            auto fake = std::make_unique<FakeSyncHistoryStore>();
            seed(*fake);
            store = fake.get();
            return fake;
        };
        d.activeBookmark = [this]() -> std::shared_ptr<VurBookmarkStorage> { return binding; };
        d.onSyncedAccount = [](const VurAccount &, std::optional<Instant>) {};
        d.transferAccounts = [] { return QStringList(); };
        return d;
    }
};

// The service over a real store file holding one downloaded statement of three payments
// (100, 200 and 300 Kč, one to three days ago).
struct RealStoreServiceFixture {
    TempFolder folder;
    std::shared_ptr<VurHistoryStore> store;
    ManualClock clock{now};
    FakeStatementClient client{clock};
    MemorySettingsStore prefs;
    LocalVurAccount account;
    QString key;
    int historyClears = 0;

    // A statement of the fixture's account, without movements.
    static VurStatement statement()
    {
        VurStatement s;
        s.account.accountID = QStringLiteral("2900123456");
        s.account.bankID = QStringLiteral("2010");
        s.account.currency = QStringLiteral("CZK");
        s.account.closingBalance = Decimal::fromInt(1000);
        return s;
    }

    RealStoreServiceFixture()
    {
        store = std::make_shared<VurHistoryStore>(false, folder.at(QStringLiteral("VurHistory.sqlite")));
        VurStatement s = statement();
        for (int i = 1; i <= 3; ++i)
            s.transactions.append(movement(QString::number(i), i == 3 ? "-300" : i == 2 ? "-200" : "-100"));
        key = sha256Hex(s.account.identity());
        account.id = QUuid::createUuid();
        account.label = QStringLiteral("Firma");
        account.accountKey = key;
        store->activate(account.id, key);
        store->upsert(s, now, VurDateRange::recent(now));
    }

    std::unique_ptr<VurSyncService> makeService(bool readsInBackground = false)
    {
        VurSyncService::Dependencies d;
        d.client = &client;
        d.clock = &clock;
        d.preferences = &prefs;
        d.loadToken = [] { return std::optional<QString>(); };
        auto shared = store;
        d.makeHistory = [shared, readsInBackground]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            return std::make_unique<SqliteSyncHistoryStore>(shared, readsInBackground);
        };
        // Read when asked, so that a test may switch to another account.
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(account); };
        d.activeBookmark = [] { return std::make_shared<MemoryVurBookmarkStorage>(); };
        d.onSyncedAccount = [](const VurAccount &, std::optional<Instant>) {};
        d.onClearHistory = [this] { ++historyClears; };
        d.transferAccounts = [] { return QStringList(); };
        return std::make_unique<VurSyncService>(std::move(d));
    }

    VurTransaction storedRow(const QString &id)
    {
        for (const VurTransaction &t : store->read().transactions)
            if (t.id == id)
                return t;
        return {};
    }
};

} // namespace zorvik::synctest
