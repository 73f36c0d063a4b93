/*
 * Tests how VurHistoryStore reads one account's history for a backup and how it merges backup
 * accounts into local scopes under each ConflictPolicy. Each test opens a fresh SQLite file from
 * nextFile, seeds rows through the helpers below (most of which write directly inside
 * store.write), then runs a Restore that records the prepare and finalize callbacks in the order
 * they arrive. Results are checked against single rows or against a whole contents snapshot taken
 * before the run. The tests expect this order: each match gets its categories and rules, then its
 * prepare callback, then its bank data, and finalize comes last. They also expect any failure to
 * undo every earlier merge.
 */
#include "support/history_test_data.h"

#include "core/history/sorting_rule.h"
#include "core/history/vur_category.h"
#include "core/history/vur_history_store.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_reserve_entry.h"
#include "support/temp_folder.h"

#include <QStandardPaths>
#include <QTest>
#include <stdexcept>

using namespace zorvik;
using namespace zorvik::testdata;

// These declarations let the types serve as QTest data columns, both in addColumn and in QFETCH.
Q_DECLARE_METATYPE(ConflictPolicy)
Q_DECLARE_METATYPE(CategoryValue)
Q_DECLARE_METATYPE(std::optional<VurDateRange>)

namespace {

// Backup account ids used as the source side of AccountMatch; unknownSource swaps in an id that
// matches neither of them.
const QUuid sourceOne(QStringLiteral("0B0B0B0B-0000-4000-8000-000000000001"));
const QUuid sourceTwo(QStringLiteral("0B0B0B0B-0000-4000-8000-000000000002"));
// Scope text that owns bank account C in failureLeavesNothing; in backupHistoryReadsAnyAccount it
// is the scope holding only one category and one rule.
const QString scopeC = QStringLiteral("6F1C2A34-0000-4000-8000-00000000000C");
// The lastSuccessAt of every backupAccount. The tests expect it as the updatedAt of restored
// movements and as the lastSuccessAt of a newly created sync record.
const Instant restoredAt = day(2026, 4, 1);

// The store's key for bank account `number`. Sync metas, movements and reserves are all looked up
// by this key.
QString keyOf(const QString &number)
{
    return VurHistoryStore::accountKey(account(number));
}

// The parameters put position before archived, but the CategoryValue aggregate stores archived
// before position, so the braces reorder them. For example, category("c1", name, expense, 7, true)
// becomes {c1, name, expense, true, 7}.
CategoryValue category(const QString &id, const QString &name, CategoryKind kind = CategoryKind::expense,
                       int position = 0, bool archived = false)
{
    return CategoryValue{id, name, kind, archived, position};
}

// Inserts the row directly, with none of restoreBackup's matching. Passing std::nullopt creates a
// row with no scope, which is how legacyMigratedRowsMatchOnlyByName builds its rows before
// migration.
void addCategory(VurHistoryStore &store, const CategoryValue &value, const std::optional<QString> &scope = scopeA)
{
    store.write([&] {
        VurCategory record(value, scope);
        store.database().insert(record);
    });
}

// Hands the bank account's synchronisation record to a local account (or to none).
void own(VurHistoryStore &store, const QString &key, const std::optional<QString> &scope)
{
    // Every sync meta carrying this key is rewritten. With std::nullopt it ends up with no scope,
    // which is the legacy record case in syncRecord.
    store.write([&] {
        for (SyncMeta &meta : store.database().allSyncMetas()) {
            if (meta.accountKey == key) {
                meta.accountScope = scope;
                store.database().save(meta);
            }
        }
    });
}

// Amounts come in as decimal text through dec and the currency is always CZK. Each part pairs a
// category id with its amount. The result goes either straight into VurTransaction::split or,
// encoded, into BankTransaction::splitData.
MovementSplit backupSplit(const char *original, const QList<std::pair<QString, const char *>> &parts)
{
    MovementSplit s;
    s.originalAmount = dec(original);
    s.currency = QStringLiteral("CZK");
    for (const auto &[categoryID, amount] : parts)
        s.parts.append({categoryID, dec(amount)});
    return s;
}

// A backup account of bank account "B", last synchronised at restoredAt.
BackupAccountHistory backupAccount(const QUuid &id = sourceOne, const QString &number = QStringLiteral("B"))
{
    // Categories, rules, transactions, reserves and coverage stay empty, so an account built from
    // the defaults alone brings nothing but a bank account and a last success.
    BackupAccountHistory a;
    a.id = id;
    a.bankAccount = account(number, "500");
    a.lastSuccessAt = restoredAt;
    return a;
}

// Maps one backup account (source) onto one local account (target). restoreBackup is told to merge
// only the accounts named in these matches.
AccountMatch matchOf(const QUuid &source, const QUuid &target)
{
    AccountMatch m;
    m.sourceID = source;
    m.targetID = target;
    m.label = QStringLiteral("Účet");
    return m;
}

// Runs a restore and notes the callbacks in the order they came.
struct Restore {
    // Both lists are moved in, which lets the tests write Restore{{account}, {match}} in brace
    // form.
    explicit Restore(QList<BackupAccountHistory> backupAccounts = {}, QList<AccountMatch> plannedMatches = {})
        : accounts(std::move(backupAccounts)), matches(std::move(plannedMatches))
    {
    }

    QList<BackupAccountHistory> accounts;
    QList<AccountMatch> matches;
    // Holds "prepare <target id>" and "finalize" in the order the store invoked them.
    QStringList calls;
    // The category map handed to each prepare call, from backup category id to the id it was
    // stored under, one entry per match in call order.
    QList<VurHistoryStore::CategoryMap> maps;
    // Optional hooks that run after the call is recorded. Tests use them to inspect the store
    // mid-restore or to throw.
    std::function<void(const AccountMatch &)> onPrepare;
    std::function<void()> onFinalize;

    void run(VurHistoryStore &store, ConflictPolicy policy)
    {
        store.restoreBackup(
            accounts, matches, policy,
            [this](const AccountMatch &match, const VurHistoryStore::CategoryMap &map) {
                // The target id is written upper-case without braces so it can be compared with
                // "prepare " + scopeA or scopeB text.
                calls << QStringLiteral("prepare ") + match.targetID.toString(QUuid::WithoutBraces).toUpper();
                maps << map;
                // The hook runs after the call is recorded, so a hook that throws still leaves its
                // entry in calls.
                if (onPrepare)
                    onPrepare(match);
            },
            [this] {
                calls << QStringLiteral("finalize");
                if (onFinalize)
                    onFinalize();
            });
    }
};

// Returns values in the order allCategories yields them. The list comparisons in the tests depend
// on that order.
QList<CategoryValue> categoriesOf(VurHistoryStore &store, const QString &scope)
{
    QList<CategoryValue> out;
    for (const VurCategory &c : store.database().allCategories()) {
        if (c.accountScope == scope)
            out << c.value();
    }
    return out;
}

QList<RuleValue> rulesOf(VurHistoryStore &store, const QString &scope)
{
    QList<RuleValue> out;
    for (const SortingRule &r : store.database().allRules()) {
        if (r.accountScope == scope)
            out << *r.value();
    }
    return out;
}

// Category ids come first, then rule ids, so one list can show both the ids that were reused and
// the ids that were prefixed.
QStringList storedIDs(VurHistoryStore &store, const QString &scope)
{
    QStringList out;
    for (const VurCategory &c : store.database().allCategories()) {
        if (c.accountScope == scope)
            out << c.id;
    }
    for (const SortingRule &r : store.database().allRules()) {
        if (r.accountScope == scope)
            out << r.id;
    }
    return out;
}

// Returns the first record with this key. syncRecord checks separately that there is only one.
std::optional<SyncMeta> metaOf(VurHistoryStore &store, const QString &key)
{
    for (const SyncMeta &meta : store.database().allSyncMetas()) {
        if (meta.accountKey == key)
            return meta;
    }
    return std::nullopt;
}

// Aborts the whole run when the row is absent, so callers can use the result without checking it.
BankTransaction storedMovement(VurHistoryStore &store, const QString &key, const QString &id)
{
    const std::optional<BankTransaction> record = store.database().transaction(key, id);
    if (!record)
        qFatal("movement %s is not stored", qPrintable(id));
    return *record;
}

// Local account A holding bank account "B" with two movements; the first is split and
// categorised by hand.
void fillLocal(VurHistoryStore &store)
{
    addCategory(store, category(QStringLiteral("loc-food"), QStringLiteral("Jídlo a pití"), CategoryKind::expense, 0));
    // Stored at Instant(100) with no coverage, which gives bank account B movements "1" and "2".
    store.upsert(statement({movement(QStringLiteral("1"), "-100"), movement(QStringLiteral("2"), "-50")},
                           account(QStringLiteral("B"))),
                 Instant(100), std::nullopt);
    // The upsert does not place the record in scopeA, so ownership is handed over explicitly here.
    own(store, keyOf(QStringLiteral("B")), scopeA);
    store.write([&] {
        // Movement "1" becomes a hand-categorised row with a rule id and a two-part split. This
        // lets the policy tests tell a kept local row from one the backup replaced.
        BankTransaction first = storedMovement(store, keyOf(QStringLiteral("B")), QStringLiteral("1"));
        first.categoryID = QStringLiteral("loc-food");
        first.isManualCategory = true;
        first.matchedRuleID = QStringLiteral("local-rule");
        first.splitData = backupSplit("-100", {{QStringLiteral("loc-food"), "60"}, {QStringLiteral("expense-ads"), "40"}})
                              .encoded();
        store.database().save(first);
    });
}

// One row per conflict policy, for behaviour that depends on nothing else.
void addPolicyRows()
{
    // Adds one row for each entry of allConflictPolicies, named by its raw value.
    QTest::addColumn<ConflictPolicy>("policy");
    for (const ConflictPolicy policy : allConflictPolicies)
        QTest::newRow(qPrintable(conflictPolicyRawValue(policy))) << policy;
}

// Selects how failureLeavesNothing breaks the second match, a reserve month, a split or a
// callback.
enum class Failure {
    unknownSource,
    kindClash,
    foreignOwner,
    impossibleMonth,
    shortMonth,
    invalidSplit,
    prepareThrows,
    finalizeThrows,
    categorizationError,
    reserveError,
};

} // namespace

// Declared outside the anonymous namespace's closing so the enum can serve as a data column.
Q_DECLARE_METATYPE(Failure)

class HistoryBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to test locations so that no store touches the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void backupHistoryReadsAnyAccount_data();
    void backupHistoryReadsAnyAccount();
    void backupHistoryKeepsSelectionWhenReadFails();

    void emptyPlanOnlyFinalizes_data();
    void emptyPlanOnlyFinalizes();
    void callbacksRunBetweenCategoriesAndBankData();
    void accountWithoutBankData_data();
    void accountWithoutBankData();
    void failureLeavesNothing_data();
    void failureLeavesNothing();

    void categoryMatching_data();
    void categoryMatching();
    void foldedNameMergesAndRemaps_data();
    void foldedNameMergesAndRemaps();
    void legacyMigratedRowsMatchOnlyByName();
    void positionsAndPrioritiesTakenOrAppended_data();
    void positionsAndPrioritiesTakenOrAppended();
    void existingRuleFollowsPolicy_data();
    void existingRuleFollowsPolicy();

    void movementsFollowPolicy_data();
    void movementsFollowPolicy();
    void syncRecord_data();
    void syncRecord();
    void reservesFollowPolicy_data();
    void reservesFollowPolicy();

private:
    TempFolder m_folder;
    int m_files = 0;
    // Each call gives a new file name (history-1.sqlite, history-2.sqlite, ...), so every test
    // function and every data row starts from an empty database.
    QString nextFile() { return m_folder.at(QStringLiteral("history-%1.sqlite").arg(++m_files)); }
};

void HistoryBackupTest::backupHistoryReadsAnyAccount_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expectedAccount");
    QTest::addColumn<int>("movements");
    QTest::addColumn<int>("categories");

    // With a key, the named bank account is read: B2 has one movement. With no key, the scope's
    // first record is read, which is B with its two movements. scopeC has no bank history and
    // yields only its one category.
    QTest::newRow("bank account named by key") << scopeB << keyOf(QStringLiteral("B2")) << QStringLiteral("B2") << 1 << 15;
    QTest::newRow("no key: first record of the scope") << scopeB << QString() << QStringLiteral("B") << 2 << 15;
    QTest::newRow("scope without history") << scopeC << QString() << QString() << 0 << 1;
}

void HistoryBackupTest::backupHistoryReadsAnyAccount()
{
    QFETCH(QString, scope);
    QFETCH(QString, key);
    QFETCH(QString, expectedAccount);
    QFETCH(int, movements);
    QFETCH(int, categories);

    VurHistoryStore store(false, nextFile());
    // Bank account B is stored while ownerB is active. The reserve is saved during that activation
    // too, and the rows expect it only in B's history, not in B2's.
    store.activate(ownerB, std::nullopt);
    store.upsert(statement({movement(QStringLiteral("1"), "-1"), movement(QStringLiteral("2"), "-2")},
                           account(QStringLiteral("B"))),
                 Instant(1), std::nullopt);
    store.saveManualReserve(ReserveMonth(day(2026, 3, 2)), dec("100"));
    store.activate(ownerB, std::nullopt);
    store.upsert(statement({movement(QStringLiteral("3"), "-3")}, account(QStringLiteral("B2"))), Instant(2),
                 std::nullopt);
    addCategory(store, category(QStringLiteral("c"), QStringLiteral("Jen C")), scopeC);
    addRule(store, rule(QStringLiteral("rc"), QStringLiteral("x"), QStringLiteral("c")), scopeC);
    // Selecting ownerA before the read lets the test prove that reading ownerB's scope puts the
    // selection back.
    store.activate(ownerA, keyOf(QStringLiteral("A")));
    const VurHistoryStore::Selection selection = store.selection();
    const Contents before = contents(store);

    const StoredVurHistory h =
        store.backupHistory(QUuid(scope), key.isEmpty() ? std::nullopt : std::optional<QString>(key));

    QCOMPARE(h.account ? h.account->accountID : QString(), expectedAccount);
    QCOMPARE(h.transactions.size(), movements);
    QCOMPARE(h.categories.size(), categories);
    QCOMPARE(h.rules.size(), scope == scopeC ? 1 : 0);
    QCOMPARE(h.reserves.size(), expectedAccount == QLatin1String("B") ? 1 : 0);
    // Reading must leave both the selection and every stored row as they were.
    QCOMPARE(store.selection(), selection);
    QCOMPARE(contents(store), before);
}

void HistoryBackupTest::backupHistoryKeepsSelectionWhenReadFails()
{
    VurHistoryStore store(false, nextFile());
    store.activate(ownerB, std::nullopt);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}, account(QStringLiteral("B"))), Instant(1),
                 std::nullopt);
    // Deleting every snapshot makes B's stored history unreadable while its movement stays in
    // place.
    store.write([&] {
        for (const AccountSnapshot &s : store.database().allSnapshots())
            store.database().remove(s);
    });
    store.activate(ownerA, keyOf(QStringLiteral("A")));
    const VurHistoryStore::Selection selection = store.selection();

    // The test expects the failed read to report "unreadable" and still restore the selection. It
    // also expects A, which has no bank data, to read back with no account.
    QCOMPARE(outcome([&] { store.backupHistory(ownerB, keyOf(QStringLiteral("B"))); }), QStringLiteral("unreadable"));
    QCOMPARE(store.selection(), selection);
    QVERIFY(!store.read().account);
}

void HistoryBackupTest::emptyPlanOnlyFinalizes_data()
{
    addPolicyRows();
}

void HistoryBackupTest::emptyPlanOnlyFinalizes()
{
    QFETCH(ConflictPolicy, policy);
    VurHistoryStore store(false, nextFile());
    fillLocal(store);
    const Contents before = contents(store);
    const VurHistoryStore::Selection selection = store.selection();

    // The backup account is listed but no match names it, so no prepare runs, finalize still runs
    // once, and no row changes under any policy.
    Restore restore;
    restore.accounts = {backupAccount()};
    restore.run(store, policy);

    QCOMPARE(restore.calls, QStringList{QStringLiteral("finalize")});
    QCOMPARE(contents(store), before);
    QCOMPARE(store.selection(), selection);
}

void HistoryBackupTest::callbacksRunBetweenCategoriesAndBankData()
{
    VurHistoryStore store(false, nextFile());
    Restore restore;
    // Two backup accounts are built, each with one category, one rule and one movement, for bank
    // accounts A and B.
    for (const auto &[id, number] : {std::pair{sourceOne, QStringLiteral("A")}, std::pair{sourceTwo, QStringLiteral("B")}}) {
        BackupAccountHistory a = backupAccount(id, number);
        a.categories = {category(QStringLiteral("cat-") + number, QStringLiteral("Kategorie ") + number)};
        a.rules = {rule(QStringLiteral("rule-") + number, QStringLiteral("x"), QStringLiteral("cat-") + number)};
        a.transactions = {movement(number + QStringLiteral("1"), "-1")};
        restore.accounts << a;
    }
    // Matches are listed B first, so the expected prepare order follows the matches rather than
    // the account list.
    restore.matches = {matchOf(sourceTwo, ownerB), matchOf(sourceOne, ownerA)};
    QStringList seen;
    // Counts the rows of the scope being prepared at the moment its prepare runs.
    restore.onPrepare = [&](const AccountMatch &match) {
        const QString scope = VurHistoryStore::scopeText(match.targetID);
        const QString number = match.targetID == ownerA ? QStringLiteral("A") : QStringLiteral("B");
        seen << QStringLiteral("%1: %2 categories, %3 rules, %4 movements, %5 snapshots")
                    .arg(number)
                    .arg(categoriesOf(store, scope).size())
                    .arg(rulesOf(store, scope).size())
                    .arg(store.database().transactionCount(keyOf(number)))
                    .arg(store.database().snapshots(keyOf(number)).size());
    };
    restore.onFinalize = [&] { seen << QStringLiteral("%1 movements").arg(store.database().allTransactions().size()); };
    restore.run(store, ConflictPolicy::keepLocal);

    QCOMPARE(restore.calls, (QStringList{QStringLiteral("prepare ") + scopeB, QStringLiteral("prepare ") + scopeA,
                                         QStringLiteral("finalize")}));
    // At each prepare, that account's categories and rules are already stored but none of its
    // movements or snapshots are. By finalize, the movements of both accounts are stored.
    QCOMPARE(seen, (QStringList{QStringLiteral("B: 1 categories, 1 rules, 0 movements, 0 snapshots"),
                                QStringLiteral("A: 1 categories, 1 rules, 0 movements, 0 snapshots"),
                                QStringLiteral("2 movements")}));
    // maps.first() belongs to B, the first match. A category with no local counterpart keeps its
    // backup id.
    QCOMPARE(restore.maps.first(), (VurHistoryStore::CategoryMap{{QStringLiteral("cat-B"), QStringLiteral("cat-B")}}));
}

void HistoryBackupTest::accountWithoutBankData_data()
{
    QTest::addColumn<bool>("hasBankAccount");
    QTest::addColumn<bool>("hasLastSuccess");
    QTest::newRow("no bank account") << false << true;
    QTest::newRow("no last success") << true << false;
}

void HistoryBackupTest::accountWithoutBankData()
{
    QFETCH(bool, hasBankAccount);
    QFETCH(bool, hasLastSuccess);
    VurHistoryStore store(false, nextFile());
    fillLocal(store);
    Contents expected = contents(store);

    // Without a bank account, or without a last success, only categories and rules are expected to
    // merge. The movement and the reserve set on the account are dropped.
    BackupAccountHistory a = backupAccount();
    if (!hasBankAccount)
        a.bankAccount.reset();
    if (!hasLastSuccess)
        a.lastSuccessAt.reset();
    a.categories = {category(QStringLiteral("new"), QStringLiteral("Nová"))};
    a.rules = {rule(QStringLiteral("r"), QStringLiteral("x"), QStringLiteral("new"))};
    a.transactions = {movement(QStringLiteral("9"), "-9")};
    a.reserves = {{QStringLiteral("2026-01"), dec("5")}};
    Restore restore{{a}, {matchOf(sourceOne, ownerB)}};
    restore.run(store, ConflictPolicy::useBackup);

    QCOMPARE(restore.calls, (QStringList{QStringLiteral("prepare ") + scopeB, QStringLiteral("finalize")}));
    QCOMPARE(categoriesOf(store, scopeB), a.categories);
    QCOMPARE(rulesOf(store, scopeB), a.rules);
    Contents after = contents(store);
    // Categories and rules are copied from the result, so the comparison that follows checks that
    // nothing else changed.
    expected.categories = after.categories;
    expected.rules = after.rules;
    QCOMPARE(after, expected);
}

void HistoryBackupTest::failureLeavesNothing_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("error");

    // Failures inside the store are expected to surface as writeFailed, while a
    // CategorizationError or ManualReserveError thrown from a callback keeps its own name.
    QTest::newRow("match names no backup account") << Failure::unknownSource << QStringLiteral("writeFailed");
    QTest::newRow("category id of another kind") << Failure::kindClash << QStringLiteral("writeFailed");
    QTest::newRow("bank account of another local account") << Failure::foreignOwner << QStringLiteral("writeFailed");
    QTest::newRow("new month 2024-13") << Failure::impossibleMonth << QStringLiteral("writeFailed");
    QTest::newRow("new month 2024-1") << Failure::shortMonth << QStringLiteral("writeFailed");
    QTest::newRow("split failing its check") << Failure::invalidSplit << QStringLiteral("writeFailed");
    QTest::newRow("prepareAccount throws") << Failure::prepareThrows << QStringLiteral("writeFailed");
    QTest::newRow("finalize throws after every merge") << Failure::finalizeThrows << QStringLiteral("writeFailed");
    QTest::newRow("callback's categorisation error") << Failure::categorizationError << QStringLiteral("duplicateName");
    QTest::newRow("callback's reserve error") << Failure::reserveError << QStringLiteral("invalidAmount");
}

void HistoryBackupTest::failureLeavesNothing()
{
    QFETCH(Failure, failure);
    QFETCH(QString, error);

    VurHistoryStore store(false, nextFile());
    fillLocal(store);
    // A local income category "clash" in scopeB. The kindClash row gives the second backup account
    // an expense category with that same id.
    addCategory(store, category(QStringLiteral("clash"), QStringLiteral("Příjem"), CategoryKind::income), scopeB);
    // Bank account C is given to scopeC, so the foreignOwner row, which moves C to ownerB, targets
    // an account another local account owns.
    store.upsert(statement({movement(QStringLiteral("7"), "-7")}, account(QStringLiteral("C"))), Instant(1), std::nullopt);
    own(store, keyOf(QStringLiteral("C")), scopeC);
    const Contents before = contents(store);

    // The first match merges a complete account into A; the second one (or finalize) fails.
    BackupAccountHistory first = backupAccount(sourceOne, QStringLiteral("B"));
    first.categories = {category(QStringLiteral("new"), QStringLiteral("Nová"))};
    first.rules = {rule(QStringLiteral("r"), QStringLiteral("x"), QStringLiteral("new"))};
    // Movement "1" also exists locally, so the first match updates a row as well as inserting one.
    first.transactions = {movement(QStringLiteral("1"), "-100"), movement(QStringLiteral("5"), "-5")};
    first.reserves = {{QStringLiteral("2026-02"), dec("50")}};
    first.coverage = VurDateRange(day(2026, 1, 1), day(2026, 3, 31));
    BackupAccountHistory second = backupAccount(sourceTwo, QStringLiteral("D"));
    second.categories = {category(QStringLiteral("other"), QStringLiteral("Jiná"))};
    second.transactions = {movement(QStringLiteral("8"), "-8")};

    // The first match succeeds fully before the second one runs. Comparing the contents afterwards
    // therefore shows that the rollback also covers earlier merges.
    Restore restore{{first, second}, {matchOf(sourceOne, ownerA), matchOf(sourceTwo, ownerB)}};
    switch (failure) {
    case Failure::unknownSource:
        restore.matches[1].sourceID = QUuid(QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000FF"));
        break;
    case Failure::kindClash:
        restore.accounts[1].categories << category(QStringLiteral("clash"), QStringLiteral("Příjem"));
        break;
    case Failure::foreignOwner:
        restore.accounts[1].bankAccount = account(QStringLiteral("C"));
        break;
    case Failure::impossibleMonth:
        // Month 13 cannot exist, and "2024-1" lacks the two-digit month. Both are new months the
        // store must reject.
        restore.accounts[1].reserves.insert(QStringLiteral("2024-13"), dec("1"));
        break;
    case Failure::shortMonth:
        restore.accounts[1].reserves.insert(QStringLiteral("2024-1"), dec("1"));
        break;
    case Failure::invalidSplit:
        restore.accounts[1].transactions[0].split = backupSplit("-8", {{QStringLiteral("other"), "8"}});
        break;
    case Failure::prepareThrows:
        restore.onPrepare = [](const AccountMatch &m) {
            if (m.targetID == ownerB)
                throw std::runtime_error("workspace unreadable");
        };
        break;
    case Failure::finalizeThrows:
        restore.onFinalize = [] { throw std::runtime_error("accounts file"); };
        break;
    case Failure::categorizationError:
        restore.onFinalize = [] { throw CategorizationError(CategorizationError::Kind::duplicateName); };
        break;
    case Failure::reserveError:
        restore.onPrepare = [](const AccountMatch &) { throw ManualReserveError(); };
        break;
    }

    QCOMPARE(outcome([&] { restore.run(store, ConflictPolicy::useBackup); }), error);
    // Every failure, including one raised after all merges are done, must leave the stored
    // contents exactly as before.
    QCOMPARE(contents(store), before);
}

void HistoryBackupTest::categoryMatching_data()
{
    QTest::addColumn<ConflictPolicy>("policy");
    QTest::addColumn<QList<CategoryValue>>("local");
    QTest::addColumn<CategoryValue>("backup");
    QTest::addColumn<QList<CategoryValue>>("expected");
    QTest::addColumn<QString>("mappedTo");

    const CategoryValue housing = category(QStringLiteral("c1"), QStringLiteral("Bydlení"), CategoryKind::expense, 0);
    const CategoryValue rent = category(QStringLiteral("c2"), QStringLiteral("Nájem"), CategoryKind::expense, 1);
    const CategoryValue backupRent = category(QStringLiteral("c1"), QStringLiteral("Nájem"), CategoryKind::expense, 7, true);

    // With the same id and keepLocal, the local row stays unchanged and the backup id maps to it.
    QTest::newRow("same id, keepLocal: unchanged")
        << ConflictPolicy::keepLocal << QList{housing} << backupRent << QList{housing} << QStringLiteral("c1");
    // With useBackup, the name, archived flag and position come from the backup while the id and
    // kind stay.
    QTest::newRow("same id, useBackup: name, flag and position from the backup")
        << ConflictPolicy::useBackup << QList{housing} << backupRent
        << QList{category(QStringLiteral("c1"), QStringLiteral("Nájem"), CategoryKind::expense, 7, true)}
        << QStringLiteral("c1");
    // When another local category already has the backup's name, useBackup maps the backup id to
    // that other row (c2) and updates it. Row c1 keeps its own name.
    QTest::newRow("same id and another of that name, useBackup: the other takes it")
        << ConflictPolicy::useBackup << QList{housing, rent} << backupRent
        << QList{housing, category(QStringLiteral("c2"), QStringLiteral("Nájem"), CategoryKind::expense, 7, true)}
        << QStringLiteral("c2");
    QTest::newRow("same id and another of that name, keepLocal: its own id")
        << ConflictPolicy::keepLocal << QList{housing, rent} << backupRent << QList{housing, rent}
        << QStringLiteral("c1");
    // A name shared with a category of the other kind does not count as a match. The backup row is
    // inserted at the greatest position plus one (4 → 5), not at its own 0.
    QTest::newRow("same name of the other kind: inserted after the greatest position")
        << ConflictPolicy::useBackup
        << QList{category(QStringLiteral("i1"), QStringLiteral("Nájem"), CategoryKind::income, 4)}
        << category(QStringLiteral("c9"), QStringLiteral("Nájem"), CategoryKind::expense, 0)
        << QList{category(QStringLiteral("i1"), QStringLiteral("Nájem"), CategoryKind::income, 4),
                 category(QStringLiteral("c9"), QStringLiteral("Nájem"), CategoryKind::expense, 5)}
        << QStringLiteral("c9");
}

void HistoryBackupTest::categoryMatching()
{
    QFETCH(ConflictPolicy, policy);
    QFETCH(QList<CategoryValue>, local);
    QFETCH(CategoryValue, backup);
    QFETCH(QList<CategoryValue>, expected);
    QFETCH(QString, mappedTo);

    VurHistoryStore store(false, nextFile());
    for (const CategoryValue &c : local)
        addCategory(store, c);
    BackupAccountHistory a = backupAccount();
    // Without a bank account only categories are merged, so the maps and the category rows are the
    // only outcome.
    a.bankAccount.reset();
    a.categories = {backup};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, policy);

    QCOMPARE(categoriesOf(store, scopeA), expected);
    QCOMPARE(restore.maps.first().value(backup.id), mappedTo);
}

void HistoryBackupTest::foldedNameMergesAndRemaps_data()
{
    QTest::addColumn<ConflictPolicy>("policy");
    QTest::addColumn<CategoryValue>("expectedLocal");

    // The backup name "jidlo  a piti" differs from this one only in case, accents and a doubled
    // space. The test expects the two to match after folding.
    const CategoryValue local = category(QStringLiteral("loc-food"), QStringLiteral("Jídlo a pití"));
    QTest::newRow("keepLocal") << ConflictPolicy::keepLocal << local;
    CategoryValue taken = local;
    taken.isArchived = true;
    taken.position = 3;
    // useBackup takes the backup's archived flag and position 3 but keeps the local name.
    QTest::newRow("useBackup: flag and position, not the name") << ConflictPolicy::useBackup << taken;
}

void HistoryBackupTest::foldedNameMergesAndRemaps()
{
    QFETCH(ConflictPolicy, policy);
    QFETCH(CategoryValue, expectedLocal);

    VurHistoryStore store(false, nextFile());
    fillLocal(store);
    BackupAccountHistory a = backupAccount();
    a.categories = {category(QStringLiteral("b-food"), QStringLiteral("jidlo  a piti"), CategoryKind::expense, 3, true)};
    a.rules = {rule(QStringLiteral("r"), QStringLiteral("bistro"), QStringLiteral("b-food"))};
    VurTransaction t = movement(QStringLiteral("3"), "-100");
    t.categoryID = QStringLiteral("b-food");
    t.split = backupSplit("-100", {{QStringLiteral("b-food"), "70"}, {QStringLiteral("expense-ads"), "30"}});
    a.transactions = {t};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, policy);

    QCOMPARE(categoriesOf(store, scopeA), QList{expectedLocal});
    // Under both policies the backup id b-food maps to the existing loc-food and no new category
    // is stored.
    QCOMPARE(restore.maps.first(), (VurHistoryStore::CategoryMap{{QStringLiteral("b-food"), QStringLiteral("loc-food")}}));
    // The rule's category and the movement's category are rewritten through the map as well.
    QCOMPARE(rulesOf(store, scopeA).first().categoryID, QStringLiteral("loc-food"));
    const VurTransaction restored = storedMovement(store, keyOf(QStringLiteral("B")), QStringLiteral("3")).value();
    QCOMPARE(restored.categoryID, QStringLiteral("loc-food"));
    // Split parts are remapped too. expense-ads is not in the map and passes through unchanged.
    QCOMPARE(restored.split, backupSplit("-100", {{QStringLiteral("loc-food"), "70"}, {QStringLiteral("expense-ads"), "30"}}));
}

void HistoryBackupTest::legacyMigratedRowsMatchOnlyByName()
{
    VurHistoryStore store(false, nextFile());
    // Two scopeless categories become scopeA's through migrateLegacyScope. After that, a backup
    // matches them only by name.
    addCategory(store, category(QStringLiteral("travel"), QStringLiteral("Cestovné"), CategoryKind::expense, 0), std::nullopt);
    addCategory(store, category(QStringLiteral("tax"), QStringLiteral("Daně"), CategoryKind::expense, 1), std::nullopt);
    addRule(store, rule(QStringLiteral("r1"), QStringLiteral("čd"), QStringLiteral("travel")));
    store.migrateLegacyScope(ownerA, std::nullopt);

    BackupAccountHistory a = backupAccount();
    a.bankAccount.reset();
    // "CESTOVNÉ" matches "Cestovné" by folded name, so trips maps to travel. The backup "tax" is
    // named differently from the local "tax", so the shared id alone does not make it match.
    a.categories = {category(QStringLiteral("trips"), QStringLiteral("CESTOVNÉ")),
                    category(QStringLiteral("tax"), QStringLiteral("Odvody"))};
    a.rules = {rule(QStringLiteral("r1"), QStringLiteral("čd"), QStringLiteral("trips"))};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, ConflictPolicy::useBackup);

    // The map still reports "tax" for the unmatched category, while its stored row (see below)
    // carries the id scopeA + "|tax".
    QCOMPARE(restore.maps.first(), (VurHistoryStore::CategoryMap{{QStringLiteral("trips"), QStringLiteral("travel")},
                                                                  {QStringLiteral("tax"), QStringLiteral("tax")}}));
    // The backup rule r1 is also stored beside the local r1 under a prefixed id instead of
    // replacing it.
    QCOMPARE(storedIDs(store, scopeA), (QStringList{QStringLiteral("travel"), QStringLiteral("tax"),
                                                    scopeA + QStringLiteral("|tax"), QStringLiteral("r1"),
                                                    scopeA + QStringLiteral("|r1")}));
    // The new rule points at travel, through the trips → travel mapping.
    QCOMPARE(rulesOf(store, scopeA).last().categoryID, QStringLiteral("travel"));
}

void HistoryBackupTest::positionsAndPrioritiesTakenOrAppended_data()
{
    QTest::addColumn<bool>("scopeHasRows");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("priorities");

    // In an empty scope, the backup's own positions (9, 4) and priorities (8, 3) are kept. In a
    // scope with rows, the greatest local position is 6, so new rows get 7 and 8. The greatest
    // local priority is 5, so new rules get 6 and 7. Both follow the backup's list order, not its
    // values.
    QTest::newRow("empty scope: the backup's own") << false << QList{9, 4} << QList{8, 3};
    QTest::newRow("scope with rows: after the greatest, in document order") << true << QList{2, 6, 7, 8}
                                                                            << QList{5, 1, 6, 7};
}

void HistoryBackupTest::positionsAndPrioritiesTakenOrAppended()
{
    QFETCH(bool, scopeHasRows);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, priorities);

    VurHistoryStore store(false, nextFile());
    if (scopeHasRows) {
        addCategory(store, category(QStringLiteral("l1"), QStringLiteral("První"), CategoryKind::expense, 2));
        addCategory(store, category(QStringLiteral("l2"), QStringLiteral("Druhá"), CategoryKind::income, 6));
        addRule(store, rule(QStringLiteral("lr1"), QStringLiteral("a"), QStringLiteral("l1"), 5), scopeA);
        addRule(store, rule(QStringLiteral("lr2"), QStringLiteral("b"), QStringLiteral("l1"), 1), scopeA);
    }
    BackupAccountHistory a = backupAccount();
    a.bankAccount.reset();
    a.categories = {category(QStringLiteral("b1"), QStringLiteral("Třetí"), CategoryKind::expense, 9),
                    category(QStringLiteral("b2"), QStringLiteral("Čtvrtá"), CategoryKind::expense, 4)};
    a.rules = {rule(QStringLiteral("br1"), QStringLiteral("c"), QStringLiteral("b1"), 8),
               rule(QStringLiteral("br2"), QStringLiteral("d"), QStringLiteral("b2"), 3)};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, ConflictPolicy::keepLocal);

    QList<int> storedPositions;
    for (const CategoryValue &c : categoriesOf(store, scopeA))
        storedPositions << c.position;
    QList<int> storedPriorities;
    for (const RuleValue &r : rulesOf(store, scopeA))
        storedPriorities << r.priority;
    QCOMPARE(storedPositions, positions);
    QCOMPARE(storedPriorities, priorities);
}

void HistoryBackupTest::existingRuleFollowsPolicy_data()
{
    addPolicyRows();
}

void HistoryBackupTest::existingRuleFollowsPolicy()
{
    QFETCH(ConflictPolicy, policy);
    VurHistoryStore store(false, nextFile());
    addCategory(store, category(QStringLiteral("loc"), QStringLiteral("Místní")));
    const RuleValue local = rule(QStringLiteral("r"), QStringLiteral("obchod"), QStringLiteral("loc"), 2);
    addRule(store, local, scopeA);

    BackupAccountHistory a = backupAccount();
    a.bankAccount.reset();
    // "místní" folds to "Místní", so b-loc maps to the local loc.
    a.categories = {category(QStringLiteral("b-loc"), QStringLiteral("místní"))};
    // The rule shares the id "r" with the local rule and differs in every other field.
    RuleValue backup = rule(QStringLiteral("r"), QStringLiteral("kavárna"), QStringLiteral("b-loc"), 9,
                            RuleAmountSign::expense);
    backup.field = RuleField::message;
    backup.isEnabled = false;
    a.rules = {backup};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, policy);

    // keepLocal leaves the local rule untouched. useBackup takes every backup field except the
    // category, which is remapped to loc.
    RuleValue expected = local;
    if (policy == ConflictPolicy::useBackup) {
        expected = backup;
        expected.categoryID = QStringLiteral("loc");
    }
    QCOMPARE(rulesOf(store, scopeA), QList{expected});
}

void HistoryBackupTest::movementsFollowPolicy_data()
{
    addPolicyRows();
}

void HistoryBackupTest::movementsFollowPolicy()
{
    QFETCH(ConflictPolicy, policy);
    const bool useBackup = policy == ConflictPolicy::useBackup;
    VurHistoryStore store(false, nextFile());
    fillLocal(store);
    addRule(store, rule(QStringLiteral("loc-rule"), QStringLiteral("obchod"), QStringLiteral("loc-food")), scopeA);
    const QString key = keyOf(QStringLiteral("B"));
    const BankTransaction localFirst = storedMovement(store, key, QStringLiteral("1"));
    const BankTransaction localSecond = storedMovement(store, key, QStringLiteral("2"));

    BackupAccountHistory a = backupAccount();
    a.categories = {category(QStringLiteral("b-cat"), QStringLiteral("Bydlení"))};
    // Movement "1" is on both sides, with a different amount, date, text, category and rule.
    VurTransaction shared = movement(QStringLiteral("1"), "-120", day(2026, 3, 5), QStringLiteral("Jiný obchod"));
    shared.categoryID = QStringLiteral("b-cat");
    shared.matchedRuleID = QStringLiteral("b-rule");
    // Id "3" appears twice in the backup. The first copy is inserted and the second updates it
    // under useBackup or is ignored under keepLocal.
    VurTransaction repeated = movement(QStringLiteral("3"), "-30");
    repeated.categoryID = QStringLiteral("b-cat");
    repeated.isManualCategory = true;
    repeated.split = backupSplit("-30", {{QStringLiteral("b-cat"), "20"}, {QStringLiteral("expense-ads"), "10"}});
    VurTransaction again = movement(QStringLiteral("3"), "-31", day(2026, 3, 6), QStringLiteral("Znovu"));
    // A positive amount carrying an expense category is stored as the backup states it.
    VurTransaction wrongKind = movement(QStringLiteral("4"), "25");
    wrongKind.categoryID = QStringLiteral("b-cat");
    const VurTransaction uncategorised = movement(QStringLiteral("5"), "-5");
    a.transactions = {shared, repeated, again, wrongKind, uncategorised};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, policy);

    // A movement on both sides: left entirely alone, or the backup's in full.
    const BankTransaction first = storedMovement(store, key, QStringLiteral("1"));
    if (useBackup) {
        QCOMPARE(first.value(), shared);
        // A replaced row keeps its rowID, so it is updated in place, and it is stamped with
        // restoredAt.
        QCOMPARE(first.updatedAt, restoredAt);
        QCOMPARE(first.rowID, localFirst.rowID);
    } else {
        QCOMPARE(first, localFirst);
    }
    QCOMPARE(storedMovement(store, key, QStringLiteral("2")), localSecond);

    // A repeated id: inserted once, then updated or ignored.
    const BankTransaction third = storedMovement(store, key, QStringLiteral("3"));
    QCOMPARE(third.value(), useBackup ? again : repeated);
    // The row is new to the store, so it carries restoredAt under both policies.
    QCOMPARE(third.updatedAt, restoredAt);

    // No rule runs and no kind check: what the backup says is stored.
    QCOMPARE(storedMovement(store, key, QStringLiteral("4")).value(), wrongKind);
    QCOMPARE(storedMovement(store, key, QStringLiteral("5")).value(), uncategorised);
    // The expected 5 counts local movements 1 and 2 plus backup ids 3, 4 and 5, each stored once.
    QCOMPARE(store.database().transactionCount(key), 5);
}

void HistoryBackupTest::syncRecord_data()
{
    QTest::addColumn<ConflictPolicy>("policy");
    QTest::addColumn<QString>("localScope"); // "none": no record; "": a legacy record
    QTest::addColumn<std::optional<VurDateRange>>("backupCoverage");
    QTest::addColumn<Instant>("expectedLastSuccess");
    QTest::addColumn<std::optional<VurDateRange>>("expectedCoverage");
    QTest::addColumn<bool>("expectedActive");

    // Every local record below covers January and February and last succeeded in May.
    const Instant localSuccess = day(2026, 5, 1);
    const VurDateRange local(day(2026, 1, 1), day(2026, 2, 28));
    const std::optional<VurDateRange> march = VurDateRange(day(2026, 3, 1), day(2026, 3, 31));
    const std::optional<VurDateRange> june = VurDateRange(day(2026, 6, 1), day(2026, 6, 30));
    const std::optional<VurDateRange> none;

    // Without a local record, the restore creates an inactive one with the backup's coverage and
    // restoredAt.
    QTest::newRow("no record: a new inactive one") << ConflictPolicy::keepLocal << QStringLiteral("none") << march
                                                   << restoredAt << march << false;
    // A scopeless record is handed to scopeA. Under keepLocal it keeps its May success, and the
    // adjacent coverage joins January–February with March into January–March.
    QTest::newRow("legacy record handed over, keepLocal")
        << ConflictPolicy::keepLocal << QString() << march << localSuccess
        << std::optional<VurDateRange>(VurDateRange(day(2026, 1, 1), day(2026, 3, 31))) << true;
    // Under useBackup the last success moves back to the backup's restoredAt (April 1). The backup
    // has no coverage, so the local coverage stays.
    QTest::newRow("own record, useBackup: last success moves back")
        << ConflictPolicy::useBackup << scopeA << none << restoredAt << std::optional<VurDateRange>(local) << true;
    // June neither overlaps nor touches January–February, so the local coverage is replaced rather
    // than joined.
    QTest::newRow("own record, coverage apart is replaced")
        << ConflictPolicy::keepLocal << scopeA << june << localSuccess << june << true;
}

void HistoryBackupTest::syncRecord()
{
    QFETCH(ConflictPolicy, policy);
    QFETCH(QString, localScope);
    QFETCH(std::optional<VurDateRange>, backupCoverage);
    QFETCH(Instant, expectedLastSuccess);
    QFETCH(std::optional<VurDateRange>, expectedCoverage);
    QFETCH(bool, expectedActive);

    VurHistoryStore store(false, nextFile());
    const QString key = keyOf(QStringLiteral("B"));
    QString oldRevision;
    if (localScope != QLatin1String("none")) {
        // The local record is created by this upsert, with a May 1 success and January–February
        // coverage.
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}, account(QStringLiteral("B")), true),
                     day(2026, 5, 1), VurDateRange(day(2026, 1, 1), day(2026, 2, 28)));
        own(store, key, localScope.isEmpty() ? std::nullopt : std::optional<QString>(localScope));
        oldRevision = metaOf(store, key)->revision;
        // The bookmark starts out usable, so the false checked after the restore comes from the
        // restore itself.
        QVERIFY(metaOf(store, key)->bookmarkUsable);
    }
    BackupAccountHistory a = backupAccount();
    a.coverage = backupCoverage;
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, policy);

    const SyncMeta meta = *metaOf(store, key);
    // In every row the record ends up in scopeA with an unusable bookmark and a new revision, and
    // it is the only sync record.
    QCOMPARE(meta.accountScope, scopeA);
    QCOMPARE(meta.bookmarkUsable, false);
    QVERIFY(!meta.revision.isEmpty() && meta.revision != oldRevision);
    QCOMPARE(meta.lastSuccessAt, expectedLastSuccess);
    QCOMPARE(meta.coverage(), expectedCoverage);
    QCOMPARE(meta.isActive, expectedActive);
    QCOMPARE(store.database().allSyncMetas().size(), 1);
}

void HistoryBackupTest::reservesFollowPolicy_data()
{
    QTest::addColumn<ConflictPolicy>("policy");
    QTest::addColumn<QString>("oddMonthAmount");
    QTest::newRow("keepLocal") << ConflictPolicy::keepLocal << QStringLiteral("5");
    QTest::newRow("useBackup") << ConflictPolicy::useBackup << QStringLiteral("7.5");
}

void HistoryBackupTest::reservesFollowPolicy()
{
    QFETCH(ConflictPolicy, policy);
    QFETCH(QString, oddMonthAmount);

    VurHistoryStore store(false, nextFile());
    fillLocal(store);
    const QString key = keyOf(QStringLiteral("B"));
    // A stored month whose text would not read as a month: only its amount is looked at.
    store.write([&] {
        // The entry is built with a valid month, then its monthID and id are overwritten in the
        // key|month form, so the stored month text reads as no real month.
        TaxReserveEntry odd(key, ReserveMonth(day(2024, 12, 1)), dec("5"));
        odd.monthID = QStringLiteral("2024-13");
        odd.id = key + QStringLiteral("|2024-13");
        store.database().insert(odd);
    });
    BackupAccountHistory a = backupAccount();
    // The backup's "2024-13" matches the stored one and so is not rejected, unlike the new month
    // in failureLeavesNothing. "2026-04" is new and is added under both policies.
    a.reserves = {{QStringLiteral("2024-13"), dec("7.50")}, {QStringLiteral("2026-04"), dec("3")}};
    Restore restore{{a}, {matchOf(sourceOne, ownerA)}};
    restore.run(store, policy);

    QMap<QString, QString> stored;
    for (const TaxReserveEntry &e : store.database().reserves(key))
        stored.insert(e.monthID, e.amountText);
    // keepLocal keeps the amount 5. useBackup writes the backup's 7.50, which is expected back as
    // the text "7.5".
    QCOMPARE(stored, (QMap<QString, QString>{{QStringLiteral("2024-13"), oddMonthAmount},
                                              {QStringLiteral("2026-04"), QStringLiteral("3")}}));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(HistoryBackupTest)
#include "tst_history_backup.moc"
