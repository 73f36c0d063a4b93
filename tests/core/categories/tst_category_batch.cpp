/*
 * Checks the two ways CategoryBatch builds a set of category changes for review. manual assigns or
 * clears one category on chosen movement ids, and rules re-runs sorting rules over every movement.
 * Both read the same five-movement fixture from rows(), the categories from batchCategories() and
 * a rule list. The tests read back which rows changed, their before and after assignments, the
 * counts, and the input snapshots the batch keeps. When manual refuses a request it throws
 * CategoryBatchError, and its kind becomes a short name so the data rows can state the expected
 * outcome as text.
 */
#include "core/categories/category_batch.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;

namespace {

using Assignment = CategoryBatch::Assignment;

// Passed unchanged into every batch; manualChanges checks that the batch stores it exactly as
// given.
const QString scope = QStringLiteral("S|k");

// Rows default to counterpart "Obchod". The lowercase rule pattern "obchod" is expected to match
// it, since row 1 keeps rule r1 in ruleBatch while row 2 (Kavárna) matches nothing.
VurTransaction row(const QString &id, const char *amount, const QString &counterpart = QStringLiteral("Obchod"))
{
    return TransactionBuilder(id).amount(amount).counterpart(counterpart);
}

// Takes the transaction by value, so the fixture row is changed only in this copy. It records
// category, manual flag and rule id through setAssignment, which CategoryBatch::assignment reads
// back in ruleBatch.
VurTransaction assigned(VurTransaction t, const Assignment &a)
{
    CategoryBatch::setAssignment(t, a);
    return t;
}

// One active expense category, one archived expense category (the true flag, which the "archived
// category" refusal relies on) and one income category, so both kind and archive checks have a
// target.
QList<CategoryValue> batchCategories()
{
    return {{QStringLiteral("ads"), QStringLiteral("Reklama"), CategoryKind::expense, false, 0},
            {QStringLiteral("old"), QStringLiteral("Staré"), CategoryKind::expense, true, 1},
            {QStringLiteral("client"), QStringLiteral("Klient"), CategoryKind::income, false, 2}};
}

// Only id, pattern, target category and enabled flag are set; every other RuleValue field keeps
// its default.
RuleValue rule(const QString &id, const QString &pattern, const QString &categoryID, bool enabled = true)
{
    RuleValue r;
    r.id = id;
    r.pattern = pattern;
    r.categoryID = categoryID;
    r.isEnabled = enabled;
    return r;
}

// Movements of every kind the builders tell apart.
QList<VurTransaction> rows()
{
    // Movement 5 is split 10 + 20 over ads and old, matching its -30 amount. A batch must leave it
    // alone: manual refuses it, and rules counts it as untouched.
    VurTransaction split = row(QStringLiteral("5"), "-30");
    split.split = MovementSplit{split.amount, QStringLiteral("CZK"),
                                {{QStringLiteral("ads"), *Decimal::parse(u"10")}, {QStringLiteral("old"), *Decimal::parse(u"20")}}};
    // Row 1 has ads from rule r1, row 2 has ads by hand, row 3 is uncategorised income whose
    // counterpart fits the "klient" rule, row 4 has a zero amount and row 5 is the split. Change
    // lists follow this row order.
    return {assigned(row(QStringLiteral("1"), "-10"), {QStringLiteral("ads"), false, QStringLiteral("r1")}),
            assigned(row(QStringLiteral("2"), "-20", QStringLiteral("Kavárna")), {QStringLiteral("ads"), true, std::nullopt}),
            row(QStringLiteral("3"), "40", QStringLiteral("Klient a.s.")),
            row(QStringLiteral("4"), "0"),
            split};
}

QString manualOutcome(const QSet<QString> &ids, const std::optional<QString> &categoryID)
{
    try {
        CategoryBatch::manual(ids, categoryID, rows(), batchCategories(), {}, scope);
    } catch (const CategoryBatchError &e) {
        // The name is picked by the integer value of the error kind, so this list has to follow
        // the declaration order of that enumeration.
        static const char *const names[] = {"missingRows", "invalidCategory", "stale", "unavailable", "splitProtected"};
        return QString::fromLatin1(names[int(e.kind())]);
    }
    // Reached only when manual built a batch without throwing, whatever changes it holds.
    return QStringLiteral("ok");
}

QStringList changedIDs(const CategoryBatch &batch)
{
    // Keeps the order of batch.changes, so comparing with a list also checks the order of the
    // changes.
    QStringList out;
    for (const CategoryBatch::Change &c : batch.changes)
        out << c.row.id;
    return out;
}

} // namespace

class CategoryBatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manualRefusals_data();
    void manualRefusals();
    void manualChanges();
    void ruleBatch_data();
    void ruleBatch();
};

void CategoryBatchTest::manualRefusals_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("category"); // empty: clear
    QTest::addColumn<QString>("expected");
    // An empty selection counts as missing rows, as does a selection in which any id (here 9) is
    // not among the movements.
    QTest::newRow("no ids") << QStringList{} << "ads" << "missingRows";
    QTest::newRow("unknown id") << QStringList{"1", "9"} << "ads" << "missingRows";
    // Selecting a split movement is refused even when the request is to clear.
    QTest::newRow("split movement") << QStringList{"1", "5"} << "" << "splitProtected";
    // An expense category on a selection that includes income row 3 refuses the whole request, not
    // just that row.
    QTest::newRow("income and expense") << QStringList{"1", "3"} << "ads" << "invalidCategory";
    // A zero amount is neither expense nor income, so no category fits it.
    QTest::newRow("zero amount") << QStringList{"4"} << "ads" << "invalidCategory";
    QTest::newRow("archived category") << QStringList{"1"} << "old" << "invalidCategory";
    QTest::newRow("missing category") << QStringList{"1"} << "nope" << "invalidCategory";
    // Clearing skips the kind checks, so income, expense and zero rows can be cleared together.
    QTest::newRow("clearing income and expense") << QStringList{"1", "3", "4"} << "" << "ok";
}

void CategoryBatchTest::manualRefusals()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, category);
    QFETCH(QString, expected);
    // The list becomes a set, so id order and duplicates do not matter. An empty category string
    // becomes std::nullopt, which means clear.
    QCOMPARE(manualOutcome(QSet<QString>(ids.begin(), ids.end()),
                           category.isEmpty() ? std::nullopt : std::optional(category)),
             expected);
}

void CategoryBatchTest::manualChanges()
{
    const QList<RuleValue> rules{rule(QStringLiteral("r1"), QStringLiteral("obchod"), QStringLiteral("ads"))};
    const CategoryBatch batch =
        CategoryBatch::manual({QStringLiteral("2"), QStringLiteral("1")}, QStringLiteral("ads"), rows(), batchCategories(), rules, scope);
    // Movement 2 already has the category by hand; 1 had it from a rule and becomes manual.
    QCOMPARE(changedIDs(batch), QStringList{QStringLiteral("1")});
    // before is the assignment as it was, rule id included; after makes it manual and drops the
    // rule.
    QCOMPARE(batch.changes.first().before, (Assignment{QStringLiteral("ads"), false, QStringLiteral("r1")}));
    QCOMPARE(batch.changes.first().after, (Assignment{QStringLiteral("ads"), true, std::nullopt}));
    QCOMPARE(batch.changes.first().row, rows().first());
    QCOMPARE(batch.title, QStringLiteral("Hromadné zařazení"));
    QCOMPARE(batch.scope, scope);
    // The batch keeps copies of the rows, categories and rules it was computed from; here they are
    // compared with fresh calls to the fixture builders.
    QCOMPARE(batch.expectedRows, rows());
    QCOMPARE(batch.expectedCategories, batchCategories());
    QCOMPARE(batch.expectedRules, rules);
    // Both selected rows count although only one changes, and no manual row was held back.
    QCOMPARE(batch.selectedCount, 2);
    QCOMPARE(batch.untouchedManualCount, 0);
    QVERIFY(!batch.isReversal);
    // The batch carries a non-null id.
    QVERIFY(!batch.id.isNull());

    // Clearing marks the movements as chosen by hand, in row order.
    const CategoryBatch cleared =
        CategoryBatch::manual({QStringLiteral("3"), QStringLiteral("1")}, std::nullopt, rows(), batchCategories(), rules, scope);
    // Row 3 had no category yet still changes, because clearing sets the manual flag. The changes
    // come in row order even though the set was written with 3 first.
    QCOMPARE(changedIDs(cleared), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    for (const CategoryBatch::Change &c : cleared.changes)
        QCOMPARE(c.after, (Assignment{std::nullopt, true, std::nullopt}));
    // Each build gets its own id, even over the same fixtures.
    QVERIFY(cleared.id != batch.id);
}

void CategoryBatchTest::ruleBatch_data()
{
    QTest::addColumn<bool>("ruleEnabled");
    QTest::addColumn<bool>("includeManual");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<int>("untouched");
    // With the shop rule on, 1 keeps its rule; 3 gets the client rule; 2 only when included.
    QTest::newRow("rules") << true << false << QStringList{"3"} << 2;
    // Including manual rows lets row 2 (Kavárna, matching no rule) lose its hand-set category, so
    // only split row 5 stays untouched.
    QTest::newRow("rules over manual") << true << true << QStringList{"2", "3"} << 1;
    // With r1 off, row 1's rule assignment no longer holds and it changes to nothing, while rows 2
    // and 5 stay untouched.
    QTest::newRow("shop rule off") << false << false << QStringList{"1", "3"} << 2;
}

void CategoryBatchTest::ruleBatch()
{
    QFETCH(bool, ruleEnabled);
    QFETCH(bool, includeManual);
    QFETCH(QStringList, changed);
    QFETCH(int, untouched);
    const QList<RuleValue> rules{rule(QStringLiteral("r1"), QStringLiteral("obchod"), QStringLiteral("ads"), ruleEnabled),
                                 rule(QStringLiteral("r2"), QStringLiteral("klient"), QStringLiteral("client"))};
    const CategoryBatch batch = CategoryBatch::rules(rows(), batchCategories(), rules, scope, includeManual);
    QCOMPARE(changedIDs(batch), changed);
    QCOMPARE(batch.untouchedManualCount, untouched);
    // Every row not held back counts as selected, zero-amount row 4 included. For example, five
    // rows minus two untouched gives 3.
    QCOMPARE(batch.selectedCount, int(rows().size()) - untouched);
    QCOMPARE(batch.title, QStringLiteral("Použití pravidel na historii"));
    for (const CategoryBatch::Change &c : batch.changes) {
        // before must equal what CategoryBatch::assignment reads from the row.
        QCOMPARE(c.before, CategoryBatch::assignment(c.row));
        if (c.row.id == QLatin1String("3"))
            QCOMPARE(c.after, (Assignment{QStringLiteral("client"), false, QStringLiteral("r2")}));
        else
            QCOMPARE(c.after, (Assignment{std::nullopt, false, std::nullopt})); // nothing matches any more
    }
}

// Runs the slots in declaration order under a QCoreApplication; the included moc file supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(CategoryBatchTest)
#include "tst_category_batch.moc"
