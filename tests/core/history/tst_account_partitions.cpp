/*
 * Checks how VurHistoryStore splits its SQLite rows between owner scopes. Activation seeds the
 * default categories once per scope and sets the selection. migrateLegacyScope hands unscoped rows
 * to an owner. clear() and clear(owner) erase history while categories, rules and selection behave
 * as asserted. Each test opens a fresh file from nextFile, snapshots rows with contents, and
 * compares them after each step. Temporary SQLite triggers on the store's own connection force
 * write failures, so the tests can check that a failed step rolls back completely.
 */
#include "history_test_data.h"

#include "core/categories/sorting_rule.h"
#include "core/categories/vur_category.h"
#include "core/history/vur_history_store.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_reserve_entry.h"
#include "support/temp_folder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace zorvik;
using namespace zorvik::testdata;

namespace {

// Unscoped categories are reported as "legacy" so a whole table's scopes compare as one string
// list, e.g. 15 entries of scopeA.
QStringList categoryScopes(VurHistoryStore &store)
{
    QStringList out;
    for (const VurCategory &c : store.database().allCategories())
        out << c.accountScope.value_or(QStringLiteral("legacy"));
    return out;
}

// Two local accounts with one bank account and one reserve each, plus the rows of the
// one-account era: a legacy category, a legacy rule and a bank account with a legacy record.
void fillTwoAccounts(VurHistoryStore &store)
{
    // Upserted before any activate call, which is how account L's movement and record stay legacy
    // rows.
    store.upsert(statement({movement(QStringLiteral("0"), "-5")}, account(QStringLiteral("L"))), Instant(0),
                 std::nullopt);
    // Both legacy rows are inserted with std::nullopt as scope inside one write call.
    store.write([&] {
        VurCategory legacy(CategoryValue{QStringLiteral("legacy-cat"), QStringLiteral("Stará"), CategoryKind::expense,
                                         false, 0},
                           std::nullopt);
        store.database().insert(legacy);
        SortingRule legacyRule(rule(QStringLiteral("legacy-rule"), QStringLiteral("x"), QStringLiteral("legacy-cat"), 0),
                               std::nullopt);
        store.database().insert(legacyRule);
    });
    // Each owner is activated before its upsert, so its two movements (-1 and 2), its rule and its
    // March 2026 reserve of 100 land in its own scope.
    for (const auto &[owner, number] : {std::pair{ownerA, QStringLiteral("A")}, std::pair{ownerB, QStringLiteral("B")}}) {
        store.activate(owner, std::nullopt);
        store.upsert(statement({movement(number + QStringLiteral("1"), "-1"), movement(number + QStringLiteral("2"), "2")},
                               account(number)),
                     Instant(1), std::nullopt);
        store.saveRule(rule(QStringLiteral("r"), QStringLiteral("obchod"), QStringLiteral("expense-ads"), 0));
        store.saveManualReserve(ReserveMonth(day(2026, 3, 2)), dec("100"));
    }
}

} // namespace

class TestAccountPartitions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void activationSeedsDefaultsOnce();
    void activationWithoutScopeShowsNothing();
    void activationKeepsSelectionWhenSeedingFails();
    void legacyHandOverIsIdempotent();
    void legacyHandOverTakesOnlyTheNamedBankAccount();
    void migratedCategoryIsNotSeededTwice();
    void clearErasesHistoryButKeepsCategories();
    void clearingOneAccountLeavesTheOthers();
    void clearingAnAccountWithoutHistory();
    void failedClearLeavesEverything();

private:
    TempFolder m_folder;
    int m_files = 0;
    // Yields history-1.sqlite, history-2.sqlite and so on, so no test reads another test's file.
    QString nextFile() { return m_folder.at(QStringLiteral("history-%1.sqlite").arg(++m_files)); }
};

// Activating the same owner twice must seed exactly 15 categories, each stored under the id scopeA
// + '|' + seed id.
void TestAccountPartitions::activationSeedsDefaultsOnce()
{
    const QString path = nextFile();
    {
        // The inner block closes this store, so the second store below reads only what reached the
        // file.
        VurHistoryStore store(false, path);
        store.activate(ownerA, std::nullopt);
        store.activate(ownerA, std::nullopt);
        QCOMPARE(store.selection(), (VurHistoryStore::Selection{true, scopeA, std::nullopt}));
        QCOMPARE(store.categoryValues(), CategorySeeds::values());
        QCOMPARE(store.database().allCategories().size(), 15);
        for (const VurCategory &c : store.database().allCategories())
            QCOMPARE(c.id, scopeA + QLatin1Char('|') + c.value().id);
    }
    // A later process seeds nothing more either, and a second account gets its own set.
    VurHistoryStore store(false, path);
    // Reactivating with a selected key "k" must not reseed; ownerB then gets 15 of its own, making
    // 30 rows.
    store.activate(ownerA, QStringLiteral("k"));
    QCOMPARE(store.database().allCategories().size(), 15);
    store.activate(ownerB, std::nullopt);
    QCOMPARE(store.categoryValues(), CategorySeeds::values());
    QCOMPARE(store.database().allCategories().size(), 30);
    // ownerB was activated with no key, so no account stays selected.
    QVERIFY(!store.selection().selectedAccountKey);
}

void TestAccountPartitions::activationWithoutScopeShowsNothing()
{
    // The history is written first and activation comes later without an owner, so the store must
    // expose neither that history nor any categories or rules.
    VurHistoryStore store(false, nextFile(), true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    const Contents before = contents(store);

    store.activate(std::nullopt, VurHistoryStore::accountKey(account()));
    QVERIFY(store.selection().usesAccountScopes);
    const StoredVurHistory h = store.read();
    QVERIFY(!h.account);
    QVERIFY(h.categories.isEmpty());
    QVERIFY(h.rules.isEmpty());
    QCOMPARE(contents(store), before); // nothing seeded, no flag touched
}

void TestAccountPartitions::activationKeepsSelectionWhenSeedingFails()
{
    VurHistoryStore store(false, nextFile());
    {
        // The trigger lives only on this connection and aborts the insert at position 7, so
        // seeding fails part way.
        QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
        QVERIFY(q.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON VurCategory "
                                      "WHEN NEW.position = 7 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    try {
        store.activate(ownerA, QStringLiteral("k"));
        QFAIL("seeding should fail");
    } catch (const VurHistoryError &e) {
        QCOMPARE(e.kind(), VurHistoryError::Kind::writeFailed);
    }
    // The selection must still switch even though seeding threw, and the empty table shows the
    // earlier seed inserts were rolled back.
    QCOMPARE(store.selection(), (VurHistoryStore::Selection{true, scopeA, QStringLiteral("k")}));
    QVERIFY(store.database().allCategories().isEmpty());
}

void TestAccountPartitions::legacyHandOverIsIdempotent()
{
    // Builds a legacy history with one rule, hands it to ownerA twice and requires the second pass
    // to change nothing.
    VurHistoryStore store(false, nextFile(), true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    addRule(store, rule(QStringLiteral("r1"), QStringLiteral("obchod"), QStringLiteral("expense-ads"), 0));
    const QString key = VurHistoryStore::accountKey(account());

    store.migrateLegacyScope(ownerA, key);
    const Contents once = contents(store);
    for (const VurCategory &c : once.categories) {
        QCOMPARE(c.accountScope, std::optional<QString>(scopeA));
        QVERIFY(!c.id.contains(QLatin1Char('|'))); // stored ids are not rewritten
    }
    QCOMPARE(once.rules.first().accountScope, std::optional<QString>(scopeA));
    QCOMPARE(once.metas.first().accountScope, std::optional<QString>(scopeA));

    store.migrateLegacyScope(ownerA, key);
    QCOMPARE(contents(store), once);

    // The owner sees the history, its categories under their plain ids and its rule.
    store.activate(ownerA, std::nullopt);
    const StoredVurHistory h = store.read();
    QCOMPARE(h.accountKey, std::optional<QString>(key));
    QCOMPARE(h.categories, CategorySeeds::values());
    QCOMPARE(h.rules.size(), 1);
}

void TestAccountPartitions::legacyHandOverTakesOnlyTheNamedBankAccount()
{
    VurHistoryStore store(false, nextFile(), true);
    // Two legacy accounts, "1" and "2", with no movements, so only their records and snapshots
    // exist.
    store.upsert(statement({}, account(QStringLiteral("1"))), Instant(0), std::nullopt);
    store.upsert(statement({}, account(QStringLiteral("2"))), Instant(0), std::nullopt);
    const QString key1 = VurHistoryStore::accountKey(account(QStringLiteral("1")));

    // Without a key, all 15 categories move to scopeA while every record stays unscoped.
    store.migrateLegacyScope(ownerA, std::nullopt);
    for (const SyncMeta &meta : store.database().allSyncMetas())
        QVERIFY(!meta.accountScope);
    QCOMPARE(categoryScopes(store), QStringList(15, scopeA));

    // With key1, only account "1"'s record joins scopeA; account "2"'s record stays legacy.
    store.migrateLegacyScope(ownerA, key1);
    for (const SyncMeta &meta : store.database().allSyncMetas())
        QCOMPARE(meta.accountScope, meta.accountKey == key1 ? std::optional<QString>(scopeA) : std::nullopt);

    // Rows that already have an owner stay with it.
    store.migrateLegacyScope(ownerB, key1);
    QCOMPARE(categoryScopes(store), QStringList(15, scopeA));
    for (const SyncMeta &meta : store.database().allSyncMetas())
        QCOMPARE(meta.accountScope, meta.accountKey == key1 ? std::optional<QString>(scopeA) : std::nullopt);
}

void TestAccountPartitions::migratedCategoryIsNotSeededTwice()
{
    // A legacy category reusing the seed id "expense-ai" with the user's own values; after
    // migration and activation it must appear once with those values, and the list must stay at
    // 15.
    VurHistoryStore store(false, nextFile());
    store.write([&] {
        VurCategory renamed(CategoryValue{QStringLiteral("expense-ai"), QStringLiteral("Moje AI"), CategoryKind::expense,
                                          true, 3},
                            std::nullopt);
        store.database().insert(renamed);
    });
    store.migrateLegacyScope(ownerA, std::nullopt);
    store.activate(ownerA, std::nullopt);
    const QList<CategoryValue> values = store.categoryValues();
    QCOMPARE(values.size(), 15);
    QCOMPARE(std::count_if(values.begin(), values.end(),
                           [](const CategoryValue &c) { return c.id == QLatin1String("expense-ai"); }),
             1);
    QVERIFY(values.contains(CategoryValue{QStringLiteral("expense-ai"), QStringLiteral("Moje AI"),
                                          CategoryKind::expense, true, 3}));
}

void TestAccountPartitions::clearErasesHistoryButKeepsCategories()
{
    // clear() must drop movements, snapshots, records and reserves of every scope, but keep
    // categories, rules and the selection unchanged.
    VurHistoryStore store(false, nextFile());
    fillTwoAccounts(store);
    const Contents before = contents(store);
    const VurHistoryStore::Selection selection = store.selection();

    store.clear();
    const Contents after = contents(store);
    QVERIFY(after.movements.isEmpty() && after.snapshots.isEmpty() && after.metas.isEmpty() && after.reserves.isEmpty());
    QCOMPARE(after.categories, before.categories);
    QCOMPARE(after.rules, before.rules);
    QCOMPARE(store.selection(), selection);
    QVERIFY(!store.read().account);
}

void TestAccountPartitions::clearingOneAccountLeavesTheOthers()
{
    const QString path = nextFile();
    VurHistoryStore store(false, path);
    fillTwoAccounts(store);
    const QString keyA = VurHistoryStore::accountKey(account(QStringLiteral("A")));
    const Contents before = contents(store);
    store.activate(ownerA, keyA);
    const VurHistoryStore::Selection selection = store.selection();

    // Account A is selected first, so the selection check below proves clear(owner) leaves it as
    // it was.
    store.clear(ownerA);

    // Exactly the rows of A are gone: other scopes and legacy rows are untouched.
    const auto ownedByA = [&](const std::optional<QString> &scope, const QString &key) {
        return scope == std::optional<QString>(scopeA) || key == keyA;
    };
    Contents expected = before;
    expected.movements.removeIf([&](const BankTransaction &r) { return ownedByA(std::nullopt, r.accountKey); });
    expected.snapshots.removeIf([&](const AccountSnapshot &r) { return ownedByA(std::nullopt, r.accountKey); });
    expected.metas.removeIf([&](const SyncMeta &r) { return ownedByA(r.accountScope, r.accountKey); });
    expected.reserves.removeIf([&](const TaxReserveEntry &r) { return ownedByA(std::nullopt, r.accountKey); });
    expected.categories.removeIf([&](const VurCategory &r) { return ownedByA(r.accountScope, {}); });
    expected.rules.removeIf([&](const SortingRule &r) { return ownedByA(r.accountScope, {}); });
    // Guards against an expectation that removes nothing and would make the comparison trivially
    // pass.
    QVERIFY(expected.movements.size() < before.movements.size());
    QCOMPARE(contents(store), expected);
    QCOMPARE(store.selection(), selection);
    QVERIFY(!store.read().account);

    // The other account reads as before, also from the file.
    VurHistoryStore reopened(false, path);
    reopened.activate(ownerB, std::nullopt);
    QCOMPARE(reopened.read().transactions.size(), 2);
    QCOMPARE(reopened.read().reserves.size(), 1);
}

void TestAccountPartitions::clearingAnAccountWithoutHistory()
{
    VurHistoryStore store(false, nextFile());
    fillTwoAccounts(store);
    // ownerC has no history; activating it seeds only its categories.
    const QUuid ownerC(QStringLiteral("6f1c2a34-0000-4000-8000-00000000000c"));
    store.activate(ownerC, std::nullopt);
    Contents expected = contents(store);
    // The expected state is the state after activation minus the categories whose scope ends in
    // 'C'.
    expected.categories.removeIf([](const VurCategory &c) { return c.accountScope && c.accountScope->endsWith(u'C'); });

    store.clear(ownerC);
    QCOMPARE(contents(store), expected);
}

void TestAccountPartitions::failedClearLeavesEverything()
{
    VurHistoryStore store(false, nextFile());
    fillTwoAccounts(store);
    const Contents before = contents(store);
    {
        // Reserves are deleted last, so this trigger fails the clear only after the other deletes
        // ran; equal contents prove those deletes were rolled back.
        QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
        // Reserves go after movements, snapshots and records in both kinds of clearing.
        QVERIFY(q.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON TaxReserveEntry "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    // Both kinds of clearing run on the same store; since the first failure leaves everything as
    // it was, the second starts from the same rows.
    for (const bool everything : {true, false}) {
        try {
            if (everything)
                store.clear();
            else
                store.clear(ownerA);
            QFAIL("clearing should fail");
        } catch (const VurHistoryError &e) {
            QCOMPARE(e.kind(), VurHistoryError::Kind::writeFailed);
        }
        QCOMPARE(contents(store), before);
    }
}

QTEST_GUILESS_MAIN(TestAccountPartitions)
#include "tst_account_partitions.moc"
