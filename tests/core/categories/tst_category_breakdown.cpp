/*
 * Tests CategoryBreakdown::make, which sums the movements of one kind, one currency and a
 * half-open time interval into per-category slices with a total. The Row struct describes each
 * movement, movements() turns the rows into numbered transactions, and slice() builds the expected
 * output. The cases cover the order of slices, when small categories merge into a rollup slice,
 * how uncategorised amounts stay apart, which movements are left out or counted, and how split
 * parts spread over categories.
 */
#include "core/bank/vur_transaction.h"
#include "core/categories/category_breakdown.h"
#include "support/decimal_text.h"

#include <QTest>

using namespace zorvik;

namespace {

// start and end lie 31 days of 86400 seconds apart. Per countsAndInterval, start itself counts and
// end does not.
const Instant start(1000.0 * 86400);
const Instant end(1031.0 * 86400);

using zorvik::testdata::dec;

// By default a row is in CZK, one hour after start and unsplit, so a plain row always falls inside
// the interval.
struct Row {
    QString amount;
    std::optional<QString> category;
    QString currency = QStringLiteral("CZK");
    Instant date = start.addingSeconds(3600);
    std::optional<MovementSplit> split{};
};

QList<VurTransaction> movements(const QList<Row> &rows)
{
    QList<VurTransaction> out;
    // Ids are numbered from 1 in row order.
    int id = 1;
    for (const Row &r : rows) {
        VurTransaction t;
        t.id = QString::number(id++);
        t.amount = *Decimal::parse(r.amount);
        t.currency = r.currency;
        t.date = r.date;
        t.categoryID = r.category;
        t.split = r.split;
        out.append(t);
    }
    return out;
}

// The last value is the colour the slice takes (3 for a, 4 for b, 6 for d). c is archived and so
// appears as "Cé (archiv)", and "in" is the only income category.
const QList<CategoryValue> breakdownCategories = {
    {"a", "Alfa", CategoryKind::expense, false, 3},
    {"b", "Beta", CategoryKind::expense, false, 4},
    {"c", "Cé", CategoryKind::expense, true, 5},
    {"d", "Dé", CategoryKind::expense, false, 6},
    {"in", "Mzda", CategoryKind::income, false, 9},
};

using Slices = QList<CategoryBreakdown::Slice>;

// Slice amounts are positive although expense movements are negative; slices that stand for no
// single category use colour -1.
CategoryBreakdown::Slice slice(const QString &id, const QString &title, const char *amount, int color,
                               QStringList members = {})
{
    return {id, title, dec(amount), color, members};
}

} // namespace

class CategoryBreakdownTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slices_data();
    void slices();
    void absentWithoutKnownCategory();
    void countsAndInterval();
    void splitParts();
};

void CategoryBreakdownTest::slices_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<Slices>("expected");
    QTest::addColumn<QString>("total");

    // Of 550, b is 30 (about 5.5%) and c is 20 (about 3.6%). Both are under 8%, so they merge into
    // one last slice that lists their titles.
    QTest::newRow("two small slices merge last")
        << QList<Row>{{"-500", "a"}, {"-30", "b"}, {"-20", "c"}}
        << Slices{slice("a", "Alfa", "500", 3), slice("rollup-other", "Ostatní", "50", -1, {"Beta", "Cé (archiv)"})}
        << "550";
    // b is 4% of 1000, but it is the only small slice, and a lone small slice is not merged.
    QTest::newRow("one small slice keeps its place")
        << QList<Row>{{"-960", "a"}, {"-40", "b"}}
        << Slices{slice("a", "Alfa", "960", 3), slice("b", "Beta", "40", 4)} << "1000";
    // 80 of 1000 is exactly 8%, which does not count as small, so nothing merges.
    QTest::newRow("exactly 8 percent is not small")
        << QList<Row>{{"-840", "a"}, {"-80", "b"}, {"-80", "d"}}
        << Slices{slice("a", "Alfa", "840", 3), slice("b", "Beta", "80", 4), slice("d", "Dé", "80", 6)} << "1000";
    // The uncategorised slice is ordered by amount like any category and is not folded into the
    // rollup.
    QTest::newRow("uncategorised first by amount, never merged")
        << QList<Row>{{"-100", "a"}, {"-900", std::nullopt}}
        << Slices{slice("uncategorized", "Nezařazeno", "900", -1), slice("a", "Alfa", "100", 3)} << "1000";
    // The expense on income category "in" counts as uncategorised (40, or 4%) and stays its own
    // slice. b and d (3% each) merge into 60, which still comes last.
    QTest::newRow("small uncategorised stays beside the rollup")
        << QList<Row>{{"-900", "a"}, {"-30", "b"}, {"-30", "d"}, {"-40", "in"}}
        << Slices{slice("a", "Alfa", "900", 3), slice("uncategorized", "Nezařazeno", "40", -1),
                  slice("rollup-other", "Ostatní", "60", -1, {"Beta", "Dé"})}
        << "1000";
    // Equal amounts are ordered by category id, b before d, whatever the input order.
    QTest::newRow("equal amounts by id")
        << QList<Row>{{"-50", "d"}, {"-50", "b"}}
        << Slices{slice("b", "Beta", "50", 4), slice("d", "Dé", "50", 6)} << "100";
}

void CategoryBreakdownTest::slices()
{
    QFETCH(QList<Row>, rows);
    QFETCH(Slices, expected);
    QFETCH(QString, total);
    const auto result = CategoryBreakdown::make(movements(rows), breakdownCategories, CategoryKind::expense, "CZK", start, end);
    // Each case here contains a known expense category, so a result must exist.
    QVERIFY(result);
    QCOMPARE(result->slices, expected);
    QCOMPARE(result->total, *Decimal::parse(total));
    QCOMPARE(result->currency, QStringLiteral("CZK"));
}

void CategoryBreakdownTest::absentWithoutKnownCategory()
{
    // Expenses that are uncategorised, on an income category or on an unknown category give no
    // breakdown by themselves.
    const QList<Row> onlyUncategorised{{"-900", std::nullopt}, {"-100", "in"}, {"-5", "gone"}};
    QVERIFY(!CategoryBreakdown::make(movements(onlyUncategorised), breakdownCategories, CategoryKind::expense, "CZK", start,
                                     end));
    // Nor does a known category in a currency other than the one requested.
    const QList<Row> otherCurrency{{"-100", "a", "EUR"}};
    QVERIFY(!CategoryBreakdown::make(movements(otherCurrency), breakdownCategories, CategoryKind::expense, "CZK", start, end));
}

void CategoryBreakdownTest::countsAndInterval()
{
    const QList<Row> rows{
        {"-100", "a", "CZK", start},                    // at the start: counted
        {"-200", "a", "CZK", end},                      // at the end: not counted
        {"-300", "a", "EUR"},                           // other currency of the kind
        {"400", "in", "EUR"},                           // other kind: not counted as excluded
        {"0", "a"},                                     // zero fits no kind
        {"NaN", "a"},
        {"-50", std::nullopt},
        {"-25", "in"},                                  // income category on an expense
    };
    const auto result = CategoryBreakdown::make(movements(rows), breakdownCategories, CategoryKind::expense, "CZK", start, end);
    QVERIFY(result);
    // Only -100, -50 and -25 count, giving 175. The rows at end, in EUR, zero or NaN are left out.
    QCOMPARE(result->total, dec("175"));
    // Only the EUR expense is counted as excluded; the EUR income is of the other kind.
    QCOMPARE(result->excludedCurrencyCount, 1);
    // These are the -50 with no category and the -25 on an income category.
    QCOMPARE(result->uncategorizedCount, 2);
    QCOMPARE(result->slices,
             (Slices{slice("a", "Alfa", "100", 3), slice("uncategorized", "Nezařazeno", "75", -1)}));
}

void CategoryBreakdownTest::splitParts()
{
    // The parts are positive, 600 + 300 + 100, against a -1000 movement that has no category of
    // its own.
    MovementSplit split{dec("-1000"), "CZK", {{"a", dec("600")}, {"b", dec("300")}, {"in", dec("100")}}};
    const QList<Row> rows{{"-1000", std::nullopt, "CZK", start, split}};
    const auto result = CategoryBreakdown::make(movements(rows), breakdownCategories, CategoryKind::expense, "CZK", start, end);
    QVERIFY(result);
    // Each part goes to its own slice, and the income-category part lands in uncategorised.
    QCOMPARE(result->slices, (Slices{slice("a", "Alfa", "600", 3), slice("b", "Beta", "300", 4),
                                     slice("uncategorized", "Nezařazeno", "100", -1)}));
    QCOMPARE(result->uncategorizedCount, 1);
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(CategoryBreakdownTest)
#include "tst_category_breakdown.moc"
