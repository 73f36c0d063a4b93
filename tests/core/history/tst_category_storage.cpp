/*
 * Tests how VurHistoryStore stores categories, sorting rules and manual tax reserves for the
 * active owner. It covers name limits and duplicate detection, renames, positions of new
 * categories, archiving, refusals when no owner is active, rule validation, rule priorities when
 * saving, moving and deleting, rollback of a failed write, and reserve amounts. Every test opens
 * its own SQLite file activated for ownerA. The category ids the tests use are there right after
 * activation. Stored rows carry ids prefixed by the scope and '|', while the values read back use
 * plain ids.
 */
#include "support/history_test_data.h"

#include "core/categories/categorization_error.h"
#include "core/history/sorting_rule.h"
#include "core/history/vur_category.h"
#include "core/history/vur_history_store.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"
#include "foundation/text_rules.h"
#include "support/temp_folder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace zorvik;
using namespace zorvik::testdata;

namespace {

// Looks the category up among the store's values by plain id, giving nullopt when there is none.
std::optional<CategoryValue> category(VurHistoryStore &store, const QString &id)
{
    for (const CategoryValue &c : store.categoryValues()) {
        if (c.id == id)
            return c;
    }
    return std::nullopt;
}

// Lists rules as "id:priority" in the order ruleValues gives them, e.g. "a:0".
QStringList ruleOrder(VurHistoryStore &store)
{
    QStringList out;
    for (const RuleValue &r : store.ruleValues())
        out << QStringLiteral("%1:%2").arg(r.id).arg(r.priority);
    return out;
}

// Stores the rule with the given priority through addRule under scopeA; saveRule would ignore that
// priority and assign its own.
void insertRule(VurHistoryStore &store, const QString &id, int priority)
{
    addRule(store, rule(id, QStringLiteral("obchod"), QStringLiteral("expense-ads"), priority), scopeA);
}

} // namespace

class CategoryStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup() { m_store.reset(); }

    void storedRuleRoundTrip();
    void duplicateNames_data();
    void duplicateNames();
    void nameRules_data();
    void nameRules();
    void renameKeepsKindPositionAndFlag();
    void newCategoriesGoLast();
    void archiving();
    void scopedWithoutAccount();
    void ruleValidation_data();
    void ruleValidation();
    void rulePriorities();
    void moveRule_data();
    void moveRule();
    void deleteRuleLeavesGaps();
    void failedWriteChangesNothing();
    void manualReserves_data();
    void manualReserves();
    void reserveNeedsABankAccount();

private:
    TempFolder m_folder;
    int m_files = 0;
    std::unique_ptr<VurHistoryStore> m_store;
};

void CategoryStorageTest::init()
{
    m_store = std::make_unique<VurHistoryStore>(false, m_folder.at(QStringLiteral("h%1.sqlite").arg(++m_files)));
    m_store->activate(ownerA, std::nullopt);
}

void CategoryStorageTest::duplicateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("income");
    QTest::addColumn<QString>("renaming");
    // Names are compared after trimming and collapsing runs of spaces, ignoring case and
    // diacritics, within one kind. Archived categories still count. Renaming a category to its own
    // name is allowed.
    QTest::addColumn<QString>("expected");
    QTest::newRow("same name") << "Účetní" << false << "" << "duplicateName";
    QTest::newRow("case and diacritics") << "UCETNI" << false << "" << "duplicateName";
    QTest::newRow("spaces around") << "  ucetni \n" << false << "" << "duplicateName";
    QTest::newRow("spaces between words") << "Ostatni   vydaje" << false << "" << "duplicateName";
    QTest::newRow("space inside a word") << "Účet ní" << false << "" << "ok";
    QTest::newRow("other kind") << "Účetní" << true << "" << "ok";
    QTest::newRow("archived one counts") << "Cestovne" << false << "" << "duplicateName";
    QTest::newRow("rename to itself") << " reklama " << false << "expense-ads" << "ok";
    QTest::newRow("rename onto another") << "software" << false << "expense-ads" << "duplicateName";
}

void CategoryStorageTest::duplicateNames()
{
    QFETCH(QString, name);
    QFETCH(bool, income);
    QFETCH(QString, renaming);
    QFETCH(QString, expected);
    // Archived so that "Cestovne" checks that archived names still block duplicates.
    m_store->setCategoryArchived(QStringLiteral("expense-travel"), true);
    const QList<CategoryValue> before = m_store->categoryValues();
    const std::optional<QString> id = renaming.isEmpty() ? std::nullopt : std::optional(renaming);
    const CategoryKind kind = income ? CategoryKind::income : CategoryKind::expense;

    QCOMPARE(outcome([&] { m_store->saveCategory(id, name, kind); }), expected);
    // On a refusal the categories are unchanged. A rename stores the trimmed name, and a new name
    // adds exactly one category.
    if (expected != QLatin1String("ok"))
        QCOMPARE(m_store->categoryValues(), before);
    else if (id)
        QCOMPARE(category(*m_store, *id)->name, trimmedText(name));
    else
        QCOMPARE(m_store->categoryValues().size(), before.size() + 1);
}

void CategoryStorageTest::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The limit of 60 counts characters after trimming, not UTF-16 code units. A whitespace-only
    // name is refused.
    QTest::newRow("60 characters") << QString(60, QLatin1Char('x')) << "ok";
    QTest::newRow("61 characters") << QString(61, QLatin1Char('x')) << "invalidName";
    QTest::newRow("60 after trimming") << QStringLiteral("  ") + QString(60, QLatin1Char('x')) + QStringLiteral("\n") << "ok";
    // Sixty "é" written as e + combining acute: 120 code units, 60 characters.
    QTest::newRow("60 combined characters") << QStringLiteral("e\u0301").repeated(60) << "ok";
    QTest::newRow("spaces only") << "   " << "invalidName";
    QTest::newRow("token run") << QStringLiteral("a ") + QString(64, QLatin1Char('A')) << "invalidName";
}

void CategoryStorageTest::nameRules()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QList<CategoryValue> before = m_store->categoryValues();
    QCOMPARE(outcome([&] { m_store->saveCategory(std::nullopt, name, CategoryKind::expense); }), expected);
    // Exactly one category is added on success and none on refusal.
    QCOMPARE(m_store->categoryValues().size(), before.size() + (expected == QLatin1String("ok") ? 1 : 0));
}

void CategoryStorageTest::renameKeepsKindPositionAndFlag()
{
    // The category is archived first, to show that a rename keeps that flag as well as its kind
    // and position 1.
    m_store->setCategoryArchived(QStringLiteral("expense-ads"), true);
    QCOMPARE(m_store->saveCategory(QStringLiteral("expense-ads"), QStringLiteral(" Inzerce "), CategoryKind::expense),
             QStringLiteral("expense-ads"));
    QCOMPARE(category(*m_store, QStringLiteral("expense-ads")),
             (CategoryValue{QStringLiteral("expense-ads"), QStringLiteral("Inzerce"), CategoryKind::expense, true, 1}));

    // Saving an existing id with another kind is refused, and the earlier rename stays.
    QCOMPARE(outcome([&] { m_store->saveCategory(QStringLiteral("expense-ads"), QStringLiteral("Jiné"), CategoryKind::income); }),
             QStringLiteral("unavailableCategory"));
    QCOMPARE(category(*m_store, QStringLiteral("expense-ads"))->name, QStringLiteral("Inzerce"));
}

void CategoryStorageTest::newCategoriesGoLast()
{
    // An emptied scope starts again at 0; gaps and archived categories count.
    m_store->clear(ownerA);
    QCOMPARE(m_store->saveCategory(QStringLiteral("mine"), QStringLiteral("Moje"), CategoryKind::income),
             QStringLiteral("mine"));
    QCOMPARE(category(*m_store, QStringLiteral("mine"))->position, 0);
    QCOMPARE(m_store->database().allCategories().first().id, scopeA + QStringLiteral("|mine"));
    m_store->write([&] {
        // An archived category with position 7 is written directly, leaving a gap. The next new
        // one gets 8, one past the highest position, archived or not.
        VurCategory seventh(CategoryValue{QStringLiteral("s"), QStringLiteral("S"), CategoryKind::expense, true, 7}, scopeA);
        m_store->database().insert(seventh);
    });
    const QString id = m_store->saveCategory(std::nullopt, QStringLiteral("Další"), CategoryKind::expense);
    // Without a given id, the store makes a UUID for the new category.
    QVERIFY(!QUuid(id).isNull());
    QCOMPARE(category(*m_store, id),
             (CategoryValue{id, QStringLiteral("Další"), CategoryKind::expense, false, 8}));
}

void CategoryStorageTest::archiving()
{
    m_store->setCategoryArchived(QStringLiteral("income-apple"), true);
    QVERIFY(category(*m_store, QStringLiteral("income-apple"))->isArchived);
    m_store->setCategoryArchived(QStringLiteral("income-apple"), false);
    QVERIFY(!category(*m_store, QStringLiteral("income-apple"))->isArchived);
    // An unknown id is refused rather than ignored.
    QCOMPARE(outcome([&] { m_store->setCategoryArchived(QStringLiteral("nope"), true); }),
             QStringLiteral("unavailableCategory"));
}

void CategoryStorageTest::scopedWithoutAccount()
{
    m_store->saveRule(rule(QStringLiteral("r")));
    // With no owner active, category writes are refused as unavailableCategory and saveRule as
    // invalidRule. deleteRule and moveRule do nothing at all, so ownerA's rule "r" is still
    // stored.
    m_store->activate(std::nullopt, std::nullopt);
    QCOMPARE(outcome([&] { m_store->saveCategory(std::nullopt, QStringLiteral("X"), CategoryKind::expense); }),
             QStringLiteral("unavailableCategory"));
    QCOMPARE(outcome([&] { m_store->setCategoryArchived(QStringLiteral("expense-ads"), true); }),
             QStringLiteral("unavailableCategory"));
    QCOMPARE(outcome([&] { m_store->saveRule(rule(QStringLiteral("r2"))); }), QStringLiteral("invalidRule"));
    m_store->deleteRule(QStringLiteral("r"));
    m_store->moveRule(QStringLiteral("r"), 1);
    QCOMPARE(m_store->database().allRules().size(), 1);
}

void CategoryStorageTest::ruleValidation_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("categoryID");
    QTest::addColumn<int>("sign");
    QTest::addColumn<QString>("expected");
    const int any = int(RuleAmountSign::any);
    const int income = int(RuleAmountSign::income);
    const int expense = int(RuleAmountSign::expense);
    // "ab-" repeated 40 times is exactly 120 characters, the longest pattern allowed after
    // trimming.
    const QString pattern120 = QStringLiteral("ab-").repeated(40);
    QTest::newRow("120 after trimming") << QStringLiteral(" ") + pattern120 + QStringLiteral("\n") << "expense-ads"
                                        << any << "ok";
    QTest::newRow("121") << pattern120 + QStringLiteral("x") << "expense-ads" << any << "invalidRule";
    QTest::newRow("empty after trimming") << " \t" << "expense-ads" << any << "invalidRule";
    // A run of 64 digits is refused and 63 is accepted, so the limit on unbroken runs is
    // independent of the 120 limit.
    QTest::newRow("token run") << QStringLiteral("x ") + QString(64, QLatin1Char('7')) << "expense-ads" << any
                               << "invalidRule";
    QTest::newRow("one short of a token") << QStringLiteral("x ") + QString(63, QLatin1Char('7')) << "expense-ads"
                                          << any << "ok";
    // The sign must fit the category's kind: any takes both, income and expense take only their
    // own. Archived and missing categories are refused.
    QTest::newRow("any takes income") << "x" << "income-apple" << any << "ok";
    QTest::newRow("income takes income") << "x" << "income-apple" << income << "ok";
    QTest::newRow("income refuses expense") << "x" << "expense-ads" << income << "invalidRule";
    QTest::newRow("expense refuses income") << "x" << "income-apple" << expense << "invalidRule";
    QTest::newRow("archived category") << "x" << "expense-travel" << any << "invalidRule";
    QTest::newRow("missing category") << "x" << "expense-nope" << any << "invalidRule";
}

void CategoryStorageTest::ruleValidation()
{
    QFETCH(QString, pattern);
    QFETCH(QString, categoryID);
    QFETCH(int, sign);
    QFETCH(QString, expected);
    m_store->setCategoryArchived(QStringLiteral("expense-travel"), true);
    QCOMPARE(outcome([&] { m_store->saveRule(rule(QStringLiteral("r"), pattern, categoryID, 0, RuleAmountSign(sign))); }),
             expected);
    const QList<RuleValue> rules = m_store->ruleValues();
    // Only an accepted rule is stored, and its pattern is stored trimmed.
    QCOMPARE(rules.size(), expected == QLatin1String("ok") ? 1 : 0);
    if (!rules.isEmpty())
        QCOMPARE(rules.first().pattern, trimmedText(pattern));
}

void CategoryStorageTest::rulePriorities()
{
    insertRule(*m_store, QStringLiteral("a"), 0);
    insertRule(*m_store, QStringLiteral("b"), 3);
    insertRule(*m_store, QStringLiteral("c"), 9);
    RuleValue fresh = rule(QStringLiteral("d"));
    fresh.priority = -4; // the caller's priority is ignored
    // A new rule gets one past the highest priority: c has 9, so d gets 10 whatever the caller
    // set.
    m_store->saveRule(fresh);
    RuleValue edited = rule(QStringLiteral("b"), QStringLiteral(" nový "), QStringLiteral("income-client"), 0,
                            RuleAmountSign::income);
    edited.field = RuleField::message;
    edited.priority = 100;
    edited.isEnabled = false;
    // Editing b keeps its stored priority 3. Every other field (trimmed pattern, category, sign,
    // field, enabled flag) is taken from the edit.
    m_store->saveRule(edited);

    QCOMPARE(ruleOrder(*m_store), (QStringList{"a:0", "b:3", "c:9", "d:10"}));
    edited.pattern = QStringLiteral("nový");
    edited.priority = 3;
    QCOMPARE(m_store->ruleValues().at(1), edited);
    QCOMPARE(m_store->database().allRules().at(1).id, scopeA + QStringLiteral("|b"));
}

void CategoryStorageTest::moveRule_data()
{
    QTest::addColumn<QList<int>>("priorities"); // of rules a, b, c
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("expected");
    // Moving renumbers the rules 0, 1, 2 in their new order, and offsets past either end stop at
    // that end. Equal priorities are ordered by id. An unknown id changes nothing, not even gaps
    // such as 4, 4, 9. E.g. with 3, 7, 20, b up by one gives b:0, a:1, c:2.
    const QList<int> ordered{0, 1, 2};
    QTest::newRow("last one up") << ordered << "c" << -1 << QStringList{"a:0", "c:1", "b:2"};
    QTest::newRow("first two down") << ordered << "a" << 2 << QStringList{"c:0", "b:1", "a:2"};
    QTest::newRow("first one up") << ordered << "a" << -1 << QStringList{"a:0", "b:1", "c:2"};
    QTest::newRow("last one down") << ordered << "c" << 1 << QStringList{"a:0", "b:1", "c:2"};
    QTest::newRow("unknown rule") << QList<int>{4, 4, 9} << "x" << 1 << QStringList{"a:4", "b:4", "c:9"};
    QTest::newRow("equal priorities by id") << QList<int>{5, 5, 5} << "a" << 1 << QStringList{"b:0", "a:1", "c:2"};
    QTest::newRow("gaps closed") << QList<int>{3, 7, 20} << "b" << -1 << QStringList{"b:0", "a:1", "c:2"};
}

void CategoryStorageTest::moveRule()
{
    QFETCH(QList<int>, priorities);
    QFETCH(QString, id);
    QFETCH(int, offset);
    QFETCH(QStringList, expected);
    // Inserted out of order, so that the fetch order is not the answer.
    insertRule(*m_store, QStringLiteral("c"), priorities[2]);
    insertRule(*m_store, QStringLiteral("b"), priorities[1]);
    insertRule(*m_store, QStringLiteral("a"), priorities[0]);
    m_store->moveRule(id, offset);
    QCOMPARE(ruleOrder(*m_store), expected);
}

void CategoryStorageTest::deleteRuleLeavesGaps()
{
    insertRule(*m_store, QStringLiteral("a"), 0);
    insertRule(*m_store, QStringLiteral("b"), 1);
    insertRule(*m_store, QStringLiteral("c"), 2);
    // Deleting leaves the other priorities as they were, so a gap remains. An unknown id is
    // ignored.
    m_store->deleteRule(QStringLiteral("b"));
    m_store->deleteRule(QStringLiteral("nope"));
    QCOMPARE(ruleOrder(*m_store), (QStringList{"a:0", "c:2"}));
}

void CategoryStorageTest::failedWriteChangesNothing()
{
    insertRule(*m_store, QStringLiteral("a"), 0);
    insertRule(*m_store, QStringLiteral("b"), 1);
    insertRule(*m_store, QStringLiteral("c"), 2);
    {
        QSqlQuery q(QSqlDatabase::database(m_store->database().connectionName()));
        // Moving c up by two gives c:0, a:1, b:2, so b's update to priority 2 aborts. Every other
        // update of the move must roll back, leaving the original order.
        QVERIFY(q.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON SortingRule "
                                      "WHEN NEW.priority = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    QCOMPARE(outcome([&] { m_store->moveRule(QStringLiteral("c"), -2); }), QStringLiteral("writeFailed"));
    QCOMPARE(ruleOrder(*m_store), (QStringList{"a:0", "b:1", "c:2"}));
}

void CategoryStorageTest::manualReserves_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected"); // the stored text afterwards, "-" for none, or the error
    // Zero removes an entry or stores none. Amounts are stored as normalised text (1500.50 becomes
    // 1500.5). The largest allowed is 999999999999, and larger or negative amounts are refused.
    QTest::newRow("zero without entry") << false << "0" << "-";
    QTest::newRow("zero deletes") << true << "0.00" << "-";
    QTest::newRow("new entry") << false << "1500.50" << "1500.5";
    QTest::newRow("update") << true << "20" << "20";
    QTest::newRow("largest") << false << "999999999999" << "999999999999";
    QTest::newRow("too large") << true << "999999999999.01" << "invalidAmount";
    QTest::newRow("negative") << true << "-1" << "invalidAmount";
}

void CategoryStorageTest::manualReserves()
{
    QFETCH(bool, existing);
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // A statement is imported first because reserves need an account (see
    // reserveNeedsABankAccount). The April entry must stay untouched by every row.
    m_store->upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    // Any day of the month names that month, so the 15th stands for the "2026-03" key.
    const ReserveMonth march(day(2026, 3, 15));
    const ReserveMonth april(day(2026, 4, 1));
    m_store->saveManualReserve(april, dec("5"));
    if (existing)
        m_store->saveManualReserve(march, dec("7"));

    const QString result = outcome([&] { m_store->saveManualReserve(march, *Decimal::parse(amount)); });
    const QMap<QString, Decimal> reserves = m_store->read().reserves;
    QCOMPARE(reserves.value(QStringLiteral("2026-04")), dec("5"));
    if (result != QLatin1String("ok")) {
        QCOMPARE(result, expected);
        // On a refusal, March keeps whatever entry it had before.
        QCOMPARE(reserves.contains(QStringLiteral("2026-03")), existing);
        return;
    }
    // Only April is left when March was deleted or never stored.
    QCOMPARE(reserves.size(), expected == QLatin1String("-") ? 1 : 2);
    if (expected != QLatin1String("-")) {
        const QList<TaxReserveEntry> entries =
            m_store->database().reservesWithID(*m_store->read().accountKey + QStringLiteral("|2026-03"));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().amountText, expected);
    }
}

void CategoryStorageTest::reserveNeedsABankAccount()
{
    // No statement has been imported, so there is no account and the reserve is refused without
    // storing anything.
    QCOMPARE(outcome([&] { m_store->saveManualReserve(ReserveMonth(day(2026, 3, 1)), dec("1")); }),
             QStringLiteral("unreadable"));
    QVERIFY(m_store->database().allReserves().isEmpty());
}

void CategoryStorageTest::storedRuleRoundTrip()
{
    const QString scope = scopeA;
    const RuleValue value{QStringLiteral("r1"), RuleField::variableSymbol, QStringLiteral("123"), RuleAmountSign::expense,
                          QStringLiteral("ads"), 4, false};
    // The stored rule prefixes its id with the scope and keeps field and sign as text. value()
    // rebuilds the RuleValue and gives nullopt once a raw text, here "both", names no known sign.
    SortingRule stored(value, scope);
    QCOMPARE(stored.id, scope + QStringLiteral("|r1"));
    QCOMPARE(stored.fieldRaw, QStringLiteral("variableSymbol"));
    QCOMPARE(stored.signRaw, QStringLiteral("expense"));
    QCOMPARE(stored.value(), std::optional<RuleValue>(value));
    stored.signRaw = QStringLiteral("both");
    QVERIFY(!stored.value());

    const CategoryValue category{QStringLiteral("expense-ai"), QStringLiteral("AI"), CategoryKind::income, true, 3};
    const VurCategory scoped(category, scope);
    QCOMPARE(scoped.id, scope + QStringLiteral("|expense-ai"));
    QCOMPARE(scoped.kindRaw, QStringLiteral("income"));
    QCOMPARE(scoped.value(), category);
    // A legacy row handed to a scope keeps its plain id.
    VurCategory migrated(category, std::nullopt);
    migrated.accountScope = scope;
    QCOMPARE(migrated.value().id, QStringLiteral("expense-ai"));
}

QTEST_GUILESS_MAIN(CategoryStorageTest)
#include "tst_category_storage.moc"
