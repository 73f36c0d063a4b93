/*
 * Tests how VurHistoryStore assigns categories to bank movements one at a time, saves and removes
 * splits, and previews and applies category batches with undo and redo. Every test gets its own
 * SQLite file, activated for ownerA, with one rule "shop" that sorts by "obchod" into ads and the
 * four movements below imported. Calls run through `outcome`, which gives "ok" or the name of the
 * refusal. Refused calls are checked by comparing allTransactions before and after, so nothing may
 * have been written. Batch tests follow the cycle of preview, apply, then apply the returned
 * reversal as undo, which itself returns a redo.
 */
#include "support/history_test_data.h"

#include "core/categories/categorization_error.h"
#include "core/bank/movement_split_error.h"
#include "core/history/vur_history_store.h"
#include "support/temp_folder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace zorvik;
using namespace zorvik::testdata;

namespace {

// Category ids shared by the tests: client is income and refused for expenses, and travel is
// archived by several tests before it is used.
const QString ads = QStringLiteral("expense-ads");
const QString hosting = QStringLiteral("expense-hosting");
const QString software = QStringLiteral("expense-software");
const QString travel = QStringLiteral("expense-travel");
const QString client = QStringLiteral("income-client");

using Assignment = CategoryBatch::Assignment;

// Builds a CZK split from decimal texts, e.g. split("-100", {{ads, "60"}, {hosting, "40"}}) gives
// originalAmount -100 and parts 60 and 40, which add up to the absolute amount.
MovementSplit split(const char *amount, const QList<std::pair<QString, const char *>> &parts)
{
    MovementSplit s;
    s.originalAmount = dec(amount);
    s.currency = QStringLiteral("CZK");
    for (const auto &[category, share] : parts)
        s.parts.append({category, dec(share)});
    return s;
}

// Amounts -100, 250, 0 and -50 with dates falling from 4 to 1 March. Only movement 1 is sorted by
// the seeded rule (ads, auto, "shop"). Movement 3, at zero, takes no category at all.
QList<VurTransaction> fourMovements()
{
    return {movement(QStringLiteral("1"), "-100", day(2026, 3, 4), QStringLiteral("Obchod Praha")),
            movement(QStringLiteral("2"), "250", day(2026, 3, 3), QStringLiteral("Klient s.r.o.")),
            movement(QStringLiteral("3"), "0", day(2026, 3, 2), QStringLiteral("Banka")),
            movement(QStringLiteral("4"), "-50", day(2026, 3, 1), QStringLiteral("Hosting"))};
}

} // namespace

class CategoryAssignmentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    // Dropping the store closes its database before the next init opens a new file.
    void cleanup() { m_store.reset(); }

    void scopeToken();
    void assignCategory_data();
    void assignCategory();
    void manualWithoutCategoryStaysUnsorted();
    void splitMovementRefusesAssignment();
    void saveSplitRefusals_data();
    void saveSplitRefusals();
    void splitMayKeepAnArchivedCategory();
    void removingASplitKeepsTheCategory();
    void batchAppliesRightAfterItsPreview();
    void batchOnAChangedViewIsStale_data();
    void batchOnAChangedViewIsStale();
    void undoAndRedoRestoreExactly();
    void undoAfterNewMovementsAndArchiving();
    void emptyBatch();
    void applyRefusesUnfittingTargets_data();
    void applyRefusesUnfittingTargets();
    void failedBatchWriteLeavesNothing();
    void batchWritesRowsOfAnOlderVersion_data();
    void batchWritesRowsOfAnOlderVersion();
    void previewsNeedABankAccount();

private:
    // Reads the whole history and picks the movement by id. An unknown id gives a
    // default-constructed VurTransaction rather than a failure.
    VurTransaction shown(const QString &id);
    Assignment assignment(const QString &id) { return CategoryBatch::assignment(shown(id)); }

    TempFolder m_folder;
    // Numbers the files h1, h2, … so each test function starts on an empty database.
    int m_files = 0;
    std::unique_ptr<VurHistoryStore> m_store;
};

void CategoryAssignmentTest::init()
{
    m_store = std::make_unique<VurHistoryStore>(false, m_folder.at(QStringLiteral("h%1.sqlite").arg(++m_files)));
    // Activation comes first, so the rule and the statement are stored under ownerA's scope. The
    // rule is saved before the import, which is why movement 1 arrives already sorted to ads.
    m_store->activate(ownerA, std::nullopt);
    m_store->saveRule(rule(QStringLiteral("shop"), QStringLiteral("obchod"), ads));
    m_store->upsert(statement(fourMovements()), Instant(0), std::nullopt);
}

VurTransaction CategoryAssignmentTest::shown(const QString &id)
{
    for (const VurTransaction &t : m_store->read().transactions) {
        if (t.id == id)
            return t;
    }
    return {};
}

void CategoryAssignmentTest::scopeToken()
{
    // The split scope is the owner's scope and the account key joined by '|'. An owner with no
    // account loaded has none.
    const QString key = VurHistoryStore::accountKey(account());
    QCOMPARE(m_store->splitScope(), scopeA + QLatin1Char('|') + key);
    m_store->activate(ownerB, std::nullopt);
    QCOMPARE(m_store->splitScope(), std::nullopt);

    // This store is never activated, so its scope falls back to the "legacy" prefix once a
    // statement gives it an account.
    VurHistoryStore legacy(false, m_folder.at(QStringLiteral("legacy.sqlite")));
    legacy.upsert(statement({}), Instant(0), std::nullopt);
    QCOMPARE(legacy.splitScope(), QStringLiteral("legacy|") + key);
}

void CategoryAssignmentTest::assignCategory_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("category"); // empty: none
    QTest::addColumn<bool>("manually");
    QTest::addColumn<QString>("expected");
    // The expected state is formatted as "category manual-or-auto rule", with "-" for an empty
    // value; it stays empty for refused rows.
    QTest::addColumn<QString>("after"); // category, "manual"/"auto", rule
    QTest::newRow("by hand") << "4" << hosting << true << "ok" << "expense-hosting manual -";
    QTest::newRow("by hand over a rule") << "1" << software << true << "ok" << "expense-software manual -";
    // With manually false, the given id is ignored and the rules decide again, so movement 1
    // returns to ads via "shop".
    QTest::newRow("back to the rules ignores the id") << "1" << software << false << "ok" << "expense-ads auto shop";
    QTest::newRow("back to the rules, none matches") << "4" << hosting << false << "ok" << "- auto -";
    QTest::newRow("income category for an expense") << "4" << client << true << "unavailableCategory" << "";
    QTest::newRow("any category for zero") << "3" << hosting << true << "unavailableCategory" << "";
    QTest::newRow("archived category") << "4" << travel << true << "unavailableCategory" << "";
    QTest::newRow("missing category") << "4" << "nope" << true << "unavailableCategory" << "";
    QTest::newRow("missing movement") << "9" << hosting << true << "missingTransaction" << "";
}

void CategoryAssignmentTest::assignCategory()
{
    QFETCH(QString, id);
    QFETCH(QString, category);
    QFETCH(bool, manually);
    QFETCH(QString, expected);
    QFETCH(QString, after);
    // Archived before every row so that the "archived category" row has something to refuse.
    m_store->setCategoryArchived(travel, true);
    const QList<BankTransaction> before = m_store->database().allTransactions();
    const std::optional<QString> categoryID = category.isEmpty() ? std::nullopt : std::optional(category);

    QCOMPARE(outcome([&] { m_store->assignCategory(id, categoryID, manually); }), expected);
    // A refusal must leave every stored row exactly as it was, not just the targeted one.
    if (expected != QLatin1String("ok")) {
        QCOMPARE(m_store->database().allTransactions(), before);
        return;
    }
    const Assignment a = assignment(id);
    // E.g. the "by hand" row yields "expense-hosting manual -": manual flag set and no rule id.
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(a.categoryID.value_or(QStringLiteral("-")), a.isManual ? QStringLiteral("manual") : QStringLiteral("auto"),
                      a.ruleID.value_or(QStringLiteral("-"))),
             after);
}

// A manual choice of "no category" is kept as manual and unsorted. A later import (Instant 9) must
// not let the "shop" rule re-sort movement 1.
void CategoryAssignmentTest::manualWithoutCategoryStaysUnsorted()
{
    m_store->assignCategory(QStringLiteral("1"), std::nullopt, true);
    QCOMPARE(assignment(QStringLiteral("1")), (Assignment{std::nullopt, true, std::nullopt}));
    m_store->upsert(statement(fourMovements()), Instant(9), std::nullopt);
    QCOMPARE(assignment(QStringLiteral("1")), (Assignment{std::nullopt, true, std::nullopt}));

    // Without another account loaded the movement is not there to assign.
    m_store->activate(ownerB, std::nullopt);
    // After switching to ownerB no movements are loaded, so even an existing id is reported
    // missing.
    QCOMPARE(outcome([&] { m_store->assignCategory(QStringLiteral("1"), ads, true); }),
             QStringLiteral("missingTransaction"));
}

// A split blocks single assignment both by hand and back to the rules, without touching the
// assignment. Removing the split with nullopt lifts the block.
void CategoryAssignmentTest::splitMovementRefusesAssignment()
{
    // Dereferencing splitScope holds here because ownerA has an account loaded.
    m_store->saveSplit(split("-100", {{ads, "60"}, {hosting, "40"}}), shown(QStringLiteral("1")), *m_store->splitScope());
    const Assignment before = assignment(QStringLiteral("1"));
    QCOMPARE(outcome([&] { m_store->assignCategory(QStringLiteral("1"), software, true); }),
             QStringLiteral("splitProtected"));
    QCOMPARE(outcome([&] { m_store->assignCategory(QStringLiteral("1"), std::nullopt, false); }),
             QStringLiteral("splitProtected"));
    QCOMPARE(assignment(QStringLiteral("1")), before);

    m_store->saveSplit(std::nullopt, shown(QStringLiteral("1")), *m_store->splitScope());
    m_store->assignCategory(QStringLiteral("1"), software, true);
    QCOMPARE(assignment(QStringLiteral("1")).categoryID, software);
}

void CategoryAssignmentTest::saveSplitRefusals_data()
{
    // The movement and token are captured before the change, as an editor would hold them.
    // "switch" and "resort" must make them stale, while amount, currency and archiving problems
    // are refused as "category".
    QTest::addColumn<QString>("change"); // what happens between opening the editor and saving
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << "" << "-100" << "CZK" << "ok";
    QTest::newRow("account switched") << "switch" << "-100" << "CZK" << "stale";
    QTest::newRow("movement re-sorted") << "resort" << "-100" << "CZK" << "stale";
    QTest::newRow("amount off by 0.01") << "" << "-100.01" << "CZK" << "category";
    QTest::newRow("other currency") << "" << "-100" << "EUR" << "category";
    QTest::newRow("new use of an archived category") << "archive" << "-100" << "CZK" << "category";
}

void CategoryAssignmentTest::saveSplitRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, expected);
    const VurTransaction expectedMovement = shown(QStringLiteral("1"));
    const QString token = *m_store->splitScope();
    if (change == QLatin1String("switch"))
        m_store->activate(ownerB, std::nullopt);
    else if (change == QLatin1String("resort"))
        m_store->assignCategory(QStringLiteral("1"), software, true);
    else if (change == QLatin1String("archive"))
        m_store->setCategoryArchived(hosting, true);
    // Taken after the change, so the comparison sees only what saveSplit itself might write.
    const QList<BankTransaction> before = m_store->database().allTransactions();

    MovementSplit s = split(amount.toLatin1().constData(), {{ads, "60"}, {hosting, "40"}});
    s.currency = currency;
    // The last part is recomputed from the split's own amount, so parts always add up. E.g.
    // -100.01 gives 60 + 40.01, and the row fails only because the split amount differs from the
    // movement's -100.
    s.parts.last().amount = s.originalAmount.abs() - dec("60");
    QCOMPARE(outcome([&] { m_store->saveSplit(s, expectedMovement, token); }), expected);
    if (expected == QLatin1String("ok"))
        QCOMPARE(shown(QStringLiteral("1")).split, std::optional(s));
    else
        QCOMPARE(m_store->database().allTransactions(), before);
}

// A split that already uses ads may keep it after ads is archived, even with new shares (10/90).
// Bringing in travel, archived and not yet in the split, is refused as "category". A one-part
// split is refused as "invalid".
void CategoryAssignmentTest::splitMayKeepAnArchivedCategory()
{
    const QString token = *m_store->splitScope();
    m_store->saveSplit(split("-100", {{ads, "60"}, {hosting, "40"}}), shown(QStringLiteral("1")), token);
    m_store->setCategoryArchived(ads, true);
    m_store->setCategoryArchived(travel, true);

    const MovementSplit kept = split("-100", {{ads, "10"}, {hosting, "90"}});
    m_store->saveSplit(kept, shown(QStringLiteral("1")), token);
    QCOMPARE(shown(QStringLiteral("1")).split, std::optional(kept));
    QCOMPARE(outcome([&] {
                 m_store->saveSplit(split("-100", {{ads, "10"}, {travel, "90"}}), shown(QStringLiteral("1")), token);
             }),
             QStringLiteral("category"));
    QCOMPARE(outcome([&] { m_store->saveSplit(split("-100", {{ads, "100"}}), shown(QStringLiteral("1")), token); }),
             QStringLiteral("invalid"));
}

// Saving a split leaves the movement's own assignment as it was, and removing the split brings
// back that same assignment.
void CategoryAssignmentTest::removingASplitKeepsTheCategory()
{
    const QString token = *m_store->splitScope();
    const Assignment before = assignment(QStringLiteral("1"));
    m_store->saveSplit(split("-100", {{ads, "60"}, {hosting, "40"}}), shown(QStringLiteral("1")), token);
    QCOMPARE(assignment(QStringLiteral("1")), before);
    m_store->saveSplit(std::nullopt, shown(QStringLiteral("1")), token);
    const VurTransaction after = shown(QStringLiteral("1"));
    QVERIFY(!after.split);
    QCOMPARE(CategoryBatch::assignment(after), before);
}

void CategoryAssignmentTest::batchAppliesRightAfterItsPreview()
{
    // Both movements differ from software, so the preview holds two changes, and it carries the
    // scope it was taken in.
    const CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("4")}, software);
    QCOMPARE(batch.scope, *m_store->splitScope());
    QCOMPARE(batch.changes.size(), 2);

    // Applying returns the reversal: a new id and the same title, with each change's before and
    // after swapped, against the row as stored now.
    const CategoryBatch reversal = m_store->applyCategoryBatch(batch);
    QCOMPARE(assignment(QStringLiteral("1")), (Assignment{software, true, std::nullopt}));
    QCOMPARE(assignment(QStringLiteral("4")), (Assignment{software, true, std::nullopt}));
    QVERIFY(reversal.isReversal);
    QVERIFY(reversal.id != batch.id);
    QCOMPARE(reversal.title, batch.title);
    // An undo step holds no list of the whole history.
    QVERIFY(reversal.expectedRows.isEmpty());
    QVERIFY(reversal.expectedCategories.isEmpty());
    QCOMPARE(reversal.changes.size(), 2);
    QCOMPARE(reversal.changes.first().row, shown(QStringLiteral("1")));
    QCOMPARE(reversal.changes.first().before, batch.changes.first().after);
    QCOMPARE(reversal.changes.first().after, batch.changes.first().before);
}

void CategoryAssignmentTest::batchOnAChangedViewIsStale_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("new movement") << "sync";
    QTest::newRow("movement outside the batch re-sorted") << "assign";
    QTest::newRow("category renamed") << "rename";
    QTest::newRow("rule added") << "rule";
    QTest::newRow("account switched") << "switch";
    QTest::newRow("movement split") << "split";
}

void CategoryAssignmentTest::batchOnAChangedViewIsStale()
{
    QFETCH(QString, change);
    // The preview records the rows and categories it was taken against. Each change below, even
    // one that touches neither movement 1 nor movement 4 (a rename of travel, a rule matching
    // "zzz"), must make apply refuse with "stale" and write nothing.
    const CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("4")}, software);
    if (change == QLatin1String("sync")) {
        m_store->upsert(statement(fourMovements() << movement(QStringLiteral("5"), "-1")), Instant(5), std::nullopt);
    } else if (change == QLatin1String("assign")) {
        m_store->assignCategory(QStringLiteral("2"), client, true);
    } else if (change == QLatin1String("rename")) {
        m_store->saveCategory(travel, QStringLiteral("Cesty"), CategoryKind::expense);
    } else if (change == QLatin1String("rule")) {
        m_store->saveRule(rule(QStringLiteral("new"), QStringLiteral("zzz"), travel));
    } else if (change == QLatin1String("switch")) {
        m_store->activate(ownerB, std::nullopt);
        // Account B is also loaded, so the store has rows again, but they belong to another
        // account and scope.
        m_store->upsert(statement(fourMovements(), account(QStringLiteral("B"))), Instant(5), std::nullopt);
    } else {
        // Splitting movement 4, which is inside the batch, must make the batch stale.
        m_store->saveSplit(split("-50", {{ads, "10"}, {hosting, "40"}}), shown(QStringLiteral("4")),
                           *m_store->splitScope());
    }
    const QList<BankTransaction> before = m_store->database().allTransactions();
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(batch); }), QStringLiteral("stale"));
    QCOMPARE(m_store->database().allTransactions(), before);
}

void CategoryAssignmentTest::undoAndRedoRestoreExactly()
{
    // Movement 4 is made manual first, so the batch has to restore a manual assignment on one row
    // and a rule-based one on the other.
    m_store->assignCategory(QStringLiteral("4"), hosting, true);
    const StoredVurHistory original = m_store->read();
    // A batch with no target category.
    const CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("4")}, std::nullopt);

    const CategoryBatch undo = m_store->applyCategoryBatch(batch);
    const StoredVurHistory applied = m_store->read();
    QVERIFY(applied != original);

    // Applying the undo returns a redo, and the store reads back equal to the state before the
    // batch.
    const CategoryBatch redo = m_store->applyCategoryBatch(undo);
    QCOMPARE(m_store->read(), original);
    QVERIFY(redo.isReversal);
    // An undo is single-use: once redone, its recorded "before" values no longer match, so it is
    // stale.
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(undo); }), QStringLiteral("stale"));

    const CategoryBatch undoAgain = m_store->applyCategoryBatch(redo);
    QCOMPARE(m_store->read(), applied);
    m_store->applyCategoryBatch(undoAgain);
    QCOMPARE(m_store->read(), original);
}

// Unlike a fresh preview, an undo still applies after a new movement is imported and hosting is
// archived. It restores movement 1 to the rule and movement 4 to the now-archived hosting.
void CategoryAssignmentTest::undoAfterNewMovementsAndArchiving()
{
    m_store->assignCategory(QStringLiteral("4"), hosting, true);
    const CategoryBatch undo = m_store->applyCategoryBatch(
        m_store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("4")}, software));
    m_store->upsert(statement(fourMovements() << movement(QStringLiteral("5"), "-1")), Instant(5), std::nullopt);
    m_store->setCategoryArchived(hosting, true);

    m_store->applyCategoryBatch(undo);
    QCOMPARE(assignment(QStringLiteral("1")), (Assignment{ads, false, QStringLiteral("shop")}));
    QCOMPARE(assignment(QStringLiteral("4")), (Assignment{hosting, true, std::nullopt}));

    // A movement changed by hand since the apply blocks its undo.
    const CategoryBatch second = m_store->applyCategoryBatch(
        m_store->previewCategoryBatch({QStringLiteral("1")}, software));
    // Movement 1 was changed by hand after the batch, so undoing the batch would overwrite that
    // change and is refused.
    m_store->assignCategory(QStringLiteral("1"), ads, true);
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(second); }), QStringLiteral("stale"));
}

void CategoryAssignmentTest::emptyBatch()
{
    m_store->assignCategory(QStringLiteral("4"), hosting, true);
    // Movement 4 already has hosting, so the preview has no changes but still counts one selected
    // movement.
    const CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("4")}, hosting);
    QVERIFY(batch.changes.isEmpty());
    QCOMPARE(batch.selectedCount, 1);
    // Even an empty batch applies and yields an empty reversal.
    const CategoryBatch reversal = m_store->applyCategoryBatch(batch);
    QVERIFY(reversal.isReversal);
    QVERIFY(reversal.changes.isEmpty());
}

void CategoryAssignmentTest::applyRefusesUnfittingTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("reversal");
    QTest::addColumn<QString>("expected");
    // A fresh batch may not target an archived category, but an undo may, to restore what was
    // there. Wrong kind and missing ids are refused either way.
    QTest::newRow("archived") << travel << false << "invalidCategory";
    QTest::newRow("archived, undo") << travel << true << "ok";
    QTest::newRow("wrong kind") << client << false << "invalidCategory";
    QTest::newRow("wrong kind, undo") << client << true << "invalidCategory";
    QTest::newRow("missing") << "nope" << true << "invalidCategory";
}

void CategoryAssignmentTest::applyRefusesUnfittingTargets()
{
    QFETCH(QString, target);
    QFETCH(bool, reversal);
    QFETCH(QString, expected);
    m_store->setCategoryArchived(travel, true);
    // A real preview is altered so that only its target and reversal flag differ from what the
    // store would produce.
    CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("4")}, software);
    batch.changes.first().after.categoryID = target;
    batch.isReversal = reversal;
    const QList<BankTransaction> before = m_store->database().allTransactions();
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(batch); }), expected);
    if (expected != QLatin1String("ok"))
        QCOMPARE(m_store->database().allTransactions(), before);
}

void CategoryAssignmentTest::failedBatchWriteLeavesNothing()
{
    CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("1"), QStringLiteral("4")}, software);
    CategoryBatch twice = batch;
    // The same change listed twice makes the batch refused as stale before anything is written.
    twice.changes.append(twice.changes.first());
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(twice); }), QStringLiteral("stale"));

    const QList<BankTransaction> before = m_store->database().allTransactions();
    {
        // The store's own connection is used because a TEMP trigger exists only on the connection
        // that created it.
        QSqlQuery q(QSqlDatabase::database(m_store->database().connectionName()));
        // The trigger aborts the update of movement 4 only. The update of movement 1 in the same
        // batch must then be rolled back too, so the comparison below sees no change at all.
        QVERIFY(q.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON BankTransaction "
                                      "WHEN NEW.vurID = '4' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(batch); }), QStringLiteral("writeFailed"));
    QCOMPARE(m_store->database().allTransactions(), before);
}

// An older version stored some movements under another key, some of them twice: a
// batch writes the first row of each id, as a scan of the account finds it.
void CategoryAssignmentTest::batchWritesRowsOfAnOlderVersion_data()
{
    QTest::addColumn<bool>("twice"); // before the undo, the id is also stored under its own key, later
    QTest::newRow("under an older key only") << false;
    QTest::newRow("twice, the first under an older key") << true;
}

// Movement 4's row is moved to the key 'older-4'. The batch must still find and write it. In the
// "twice" case a copy is then stored under the current key format, and the undo must restore only
// the first row, 'older-4', leaving the copy with software and manual.
void CategoryAssignmentTest::batchWritesRowsOfAnOlderVersion()
{
    QFETCH(bool, twice);
    const QString key = *m_store->read().accountKey;
    {
        QSqlQuery q(QSqlDatabase::database(m_store->database().connectionName()));
        QVERIFY(q.exec(QStringLiteral("UPDATE BankTransaction SET storageKey = 'older-4' WHERE vurID = '4'")));
    }
    const Assignment before = assignment(QStringLiteral("4"));
    const CategoryBatch batch = m_store->previewCategoryBatch({QStringLiteral("4"), QStringLiteral("1")}, software);
    CategoryBatch undo;
    QCOMPARE(outcome([&] { undo = m_store->applyCategoryBatch(batch); }), QStringLiteral("ok"));
    QCOMPARE(assignment(QStringLiteral("4")), (Assignment{software, true, std::nullopt}));
    QCOMPARE(assignment(QStringLiteral("1")), (Assignment{software, true, std::nullopt}));
    if (twice) {
        m_store->write([&] {
            // The fourth row is taken and checked to be movement 4. Copied after the apply, it
            // carries software and the manual flag.
            BankTransaction again = m_store->database().allTransactions().at(3);
            QCOMPARE(again.vurID, QStringLiteral("4"));
            again.storageKey = key + QStringLiteral(":4");
            m_store->database().insert(again);
        });
    }
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(undo); }), QStringLiteral("ok"));
    QStringList keys;
    for (const BankTransaction &row : m_store->database().allTransactions()) {
        if (row.vurID != QLatin1String("4"))
            continue;
        keys.append(row.storageKey);
        const bool first = keys.size() == 1;
        // Only the first row of id 4 gets back the old assignment, while the later copy keeps what
        // the batch wrote.
        QCOMPARE(row.categoryID, first ? before.categoryID : std::optional<QString>(software));
        QCOMPARE(row.isManualCategory, first ? before.isManual : true);
    }
    QCOMPARE(keys, twice ? QStringList({QStringLiteral("older-4"), key + QStringLiteral(":4")})
                         : QStringList{QStringLiteral("older-4")});
}

// OwnerB has no bank account loaded, so both kinds of preview are unavailable. A
// default-constructed batch, matching nothing, is reported stale.
void CategoryAssignmentTest::previewsNeedABankAccount()
{
    m_store->activate(ownerB, std::nullopt);
    QCOMPARE(outcome([&] { m_store->previewCategoryBatch({QStringLiteral("1")}, std::nullopt); }),
             QStringLiteral("unavailable"));
    QCOMPARE(outcome([&] { m_store->previewRuleBatch(false); }), QStringLiteral("unavailable"));
    CategoryBatch batch;
    QCOMPARE(outcome([&] { m_store->applyCategoryBatch(batch); }), QStringLiteral("stale"));
}

QTEST_GUILESS_MAIN(CategoryAssignmentTest)
#include "tst_category_assignment.moc"
