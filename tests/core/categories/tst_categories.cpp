/*
 * Checks the category layer: which amounts an expense or income category accepts by their sign,
 * the fixed list of seed categories, and the JSON form of category values and categorization
 * rules. The round-trip tests write a value with sorted keys, compare the exact bytes, then read
 * those bytes back and expect an equal value. The refusal tests parse JSON that breaks one
 * requirement and expect fromJson to give no value. Each slot named with _data supplies the rows
 * that QFETCH reads in the slot of the same name without it.
 */
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <QSet>
#include <QtTest>

using namespace zorvik;

class TstCategories : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signRule_data();
    void signRule();
    void seeds();
    void valueJson();
    void valueJsonRefusals_data();
    void valueJsonRefusals();
    void ruleJson();
    void ruleJsonRefusals_data();
    void ruleJsonRefusals();
};

void TstCategories::signRule_data()
{
    QTest::addColumn<QString>("amount"); // "NaN" for NaN
    QTest::addColumn<bool>("expense");
    QTest::addColumn<bool>("income");
    // Zero and negative zero belong to neither kind; only a strict sign counts.
    QTest::newRow("zero") << "0" << false << false;
    QTest::newRow("negative zero") << "-0.00" << false << false;
    QTest::newRow("just below zero") << "-0.01" << true << false;
    // However small, a positive amount is accepted as income.
    QTest::newRow("just above zero") << "0.000001" << false << true;
    QTest::newRow("NaN") << "NaN" << false << false;
}

void TstCategories::signRule()
{
    QFETCH(QString, amount);
    QFETCH(bool, expense);
    QFETCH(bool, income);
    // Every row other than "NaN" must hold a parsable decimal, because the parse result is
    // dereferenced directly.
    const Decimal value = amount == u"NaN" ? Decimal::nan() : *Decimal::parse(amount);
    QCOMPARE(accepts(CategoryKind::expense, value), expense);
    QCOMPARE(accepts(CategoryKind::income, value), income);
}

void TstCategories::seeds()
{
    const QList<CategoryValue> &seeds = CategorySeeds::values();
    // Fifteen seeds whose positions equal their list index from 0, none archived and all ids
    // distinct.
    QCOMPARE(seeds.size(), 15);
    QSet<QString> ids;
    for (int i = 0; i < seeds.size(); ++i) {
        QCOMPARE(seeds.at(i).position, i);
        QVERIFY(!seeds.at(i).isArchived);
        ids.insert(seeds.at(i).id);
    }
    QCOMPARE(ids.size(), 15);
    QCOMPARE(seeds.first(), (CategoryValue{"expense-ai", "AI předplatné", CategoryKind::expense, false, 0}));
    QCOMPARE(seeds.at(5), (CategoryValue{"expense-apple-dev", "Apple a vývoj", CategoryKind::expense, false, 5}));
    QCOMPARE(seeds.at(8), (CategoryValue{"expense-other", "Ostatní výdaje", CategoryKind::expense, false, 8}));
    // Expenses fill positions 0 to 8 and incomes 9 to 13, and one more expense sits at 14 after
    // the incomes, so the seeds are not grouped strictly by kind.
    QCOMPARE(seeds.at(9), (CategoryValue{"income-apple", "Apple", CategoryKind::income, false, 9}));
    QCOMPARE(seeds.at(12), (CategoryValue{"income-client", "Faktura / klient", CategoryKind::income, false, 12}));
    QCOMPARE(seeds.at(13), (CategoryValue{"income-other", "Ostatní příjmy", CategoryKind::income, false, 13}));
    QCOMPARE(seeds.at(14),
             (CategoryValue{"expense-foreign-service", "Zahraniční služba", CategoryKind::expense, false, 14}));
}

void TstCategories::valueJson()
{
    const CategoryValue value{"income-client", "Faktura / klient", CategoryKind::income, true, 12};
    // Sorted keys make the written bytes deterministic, so an exact byte comparison is possible.
    const QByteArray bytes = writeJson(value.toJson(), {.sortedKeys = true});
    QCOMPARE(bytes, QByteArray(R"({"id":"income-client","isArchived":true,"kind":"income","name":"Faktura / klient","position":12})"));
    // The round trip keeps every field, isArchived true included.
    QCOMPARE(CategoryValue::fromJson(*parseJson(bytes)), std::optional<CategoryValue>(value));
}

void TstCategories::valueJsonRefusals_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("unknown kind") << QByteArray(R"({"id":"a","name":"A","kind":"transfer","isArchived":false,"position":0})");
    // Position and isArchived are required; a missing one is refused rather than defaulted.
    QTest::newRow("no position") << QByteArray(R"({"id":"a","name":"A","kind":"income","isArchived":false})");
    QTest::newRow("no isArchived") << QByteArray(R"({"id":"a","name":"A","kind":"income","position":0})");
    // A position must be a whole number; 1.5 is refused.
    QTest::newRow("fractional position") << QByteArray(R"({"id":"a","name":"A","kind":"income","isArchived":false,"position":1.5})");
    QTest::newRow("name null") << QByteArray(R"({"id":"a","name":null,"kind":"income","isArchived":false,"position":0})");
}

void TstCategories::valueJsonRefusals()
{
    QFETCH(QByteArray, json);
    QVERIFY(!CategoryValue::fromJson(*parseJson(json)));
}

void TstCategories::ruleJson()
{
    const RuleValue rule{"6F9619FF-8B86-D011-B42D-00C04FC964FF", RuleField::variableSymbol, "Nájem / byt",
                         RuleAmountSign::expense, "expense-home", -3, false};
    const QByteArray bytes = writeJson(rule.toJson(), {.sortedKeys = true});
    QCOMPARE(bytes, QByteArray(R"({"categoryID":"expense-home","field":"variableSymbol","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
                               R"("isEnabled":false,"pattern":"Nájem / byt","priority":-3,"sign":"expense"})"));
    QCOMPARE(RuleValue::fromJson(*parseJson(bytes)), std::optional<RuleValue>(rule));
}

void TstCategories::ruleJsonRefusals_data()
{
    QTest::addColumn<QByteArray>("json");
    // Builds rule JSON with the given field and sign; extra holds the priority and isEnabled part,
    // so each row can drop or break one of them.
    const auto rule = [](const char *field, const char *sign, const char *extra) {
        return QByteArray(R"({"id":"r","field":")") + field + R"(","pattern":"x","sign":")" + sign
               + R"(","categoryID":"c")" + extra + "}";
    };
    QTest::newRow("unknown field") << rule("counterparty", "any", R"(,"priority":0,"isEnabled":true)");
    QTest::newRow("unknown sign") << rule("merchant", "both", R"(,"priority":0,"isEnabled":true)");
    // Field and sign raw values match only in their exact case.
    QTest::newRow("raw value in other case") << rule("Merchant", "any", R"(,"priority":0,"isEnabled":true)");
    QTest::newRow("no priority") << rule("merchant", "any", R"(,"isEnabled":true)");
    QTest::newRow("no isEnabled") << rule("merchant", "any", R"(,"priority":0)");
    QTest::newRow("priority as text") << rule("merchant", "any", R"(,"priority":"1","isEnabled":true)");
    // 4294967296 lies beyond the int range, so the priority is refused rather than wrapped.
    QTest::newRow("priority beyond int") << rule("merchant", "any", R"(,"priority":4294967296,"isEnabled":true)");
    QTest::newRow("no pattern") << QByteArray(R"({"id":"r","field":"merchant","sign":"any","categoryID":"c","priority":0,"isEnabled":true})");
    // The root must be an object; an array is refused.
    QTest::newRow("not an object") << QByteArray(R"(["r"])");
}

void TstCategories::ruleJsonRefusals()
{
    QFETCH(QByteArray, json);
    // parseJson's result is dereferenced, so every row must be valid JSON and the refusal must
    // come from fromJson itself.
    QVERIFY(!RuleValue::fromJson(*parseJson(json)));
}

QTEST_APPLESS_MAIN(TstCategories)
#include "tst_categories.moc"
