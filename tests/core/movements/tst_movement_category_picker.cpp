/*
 * Tests how MovementCategoryPickerContent::of builds a movement's category menu from a category
 * list. Data-driven rows pair a sample movement with its expected menu, rendered as text by
 * describe. menuItems covers movements without a split. splitLabel covers split movements, whose
 * menu has no items and whose title and colour come from the split. itemsStandForCategoryIDs
 * checks the category id each item carries, plus the accessible name.
 */
#include "core/movements/movement_category_picker_items.h"
#include "movement_samples.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::samples;

// Lets QTest columns and QFETCH carry VurTransaction rows.
Q_DECLARE_METATYPE(zorvik::VurTransaction)

namespace {

// Titles with "!" after a disabled one, the selected one in brackets.
QStringList describe(const MovementCategoryPickerContent &content)
{
    // The "!" is added before the brackets, so a disabled selected item reads like "[Nájem
    // (archiv)!]".
    QStringList lines;
    for (qsizetype i = 0; i < content.items.size(); ++i) {
        QString line = content.items[i].title + (content.items[i].enabled ? QString() : QStringLiteral("!"));
        lines.append(i == content.selected ? QLatin1Char('[') + line + QLatin1Char(']') : line);
    }
    return lines;
}

QList<CategoryValue> pickerCategories()
{
    auto list = categories(); // food (expense), rent (archived expense), salary (income)
    // Adds a second active expense category, so expense menus list several usable entries and
    // split rows can name fuel.
    list.append({QStringLiteral("fuel"), QStringLiteral("Palivo"), CategoryKind::expense, false, 3});
    return list;
}

} // namespace

class MovementCategoryPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuItems_data();
    void menuItems();
    void itemsStandForCategoryIDs();
    void splitLabel_data();
    void splitLabel();
};

void MovementCategoryPickerTest::menuItems_data()
{
    QTest::addColumn<VurTransaction>("shown");
    QTest::addColumn<QStringList>("items");

    // Every expected list starts with "Nezařazeno". An uncategorised expense offers only active
    // expense categories, so the archived rent is left out.
    QTest::newRow("uncategorised expense") << movement(QStringLiteral("1"), "-50")
                                           << QStringList{"[Nezařazeno]", "Jídlo", "Palivo"};
    QTest::newRow("income sees income categories")
        << movement(QStringLiteral("1"), "900", [](auto &m) { m.categoryID = QStringLiteral("salary"); })
        << QStringList{"Nezařazeno", "[Mzda]"};
    // Zero is neither income nor expense, so no category fits it.
    QTest::newRow("zero fits no category") << movement(QStringLiteral("1"), "0") << QStringList{"[Nezařazeno]"};
    // A set id that does not fit the movement is kept but shown as the disabled "Nedostupná
    // kategorie", even though food exists.
    QTest::newRow("zero with a category keeps it shown")
        << movement(QStringLiteral("1"), "0", [](auto &m) { m.categoryID = QStringLiteral("food"); })
        << QStringList{"Nezařazeno", "[Nedostupná kategorie!]"};
    // An archived current category stays in its own place among the expenses, disabled.
    QTest::newRow("archived current category is shown, disabled")
        << movement(QStringLiteral("1"), "-50", [](auto &m) { m.categoryID = QStringLiteral("rent"); })
        << QStringList{"Nezařazeno", "Jídlo", "[Nájem (archiv)!]", "Palivo"};
    // An unknown id gets the disabled placeholder right after "Nezařazeno", ahead of the valid
    // categories.
    QTest::newRow("unknown id") << movement(QStringLiteral("1"), "-50", [](auto &m) { m.categoryID = QStringLiteral("gone"); })
                                << QStringList{"Nezařazeno", "[Nedostupná kategorie!]", "Jídlo", "Palivo"};
    // A category of the wrong kind is handled the same way as an unknown id.
    QTest::newRow("income category on an expense")
        << movement(QStringLiteral("1"), "-50", [](auto &m) { m.categoryID = QStringLiteral("salary"); })
        << QStringList{"Nezařazeno", "[Nedostupná kategorie!]", "Jídlo", "Palivo"};
    // A NaN amount behaves like zero.
    QTest::newRow("amount not a number")
        << movement(QStringLiteral("1"), "1", [](auto &m) { m.amount = Decimal::nan(); }) << QStringList{"[Nezařazeno]"};
}

void MovementCategoryPickerTest::menuItems()
{
    QFETCH(VurTransaction, shown);
    const auto content = MovementCategoryPickerContent::of(shown, pickerCategories());
    // None of these rows has a split, so each is expected to produce menu items.
    QVERIFY(!content.split);
    QTEST(describe(content), "items");
}

void MovementCategoryPickerTest::itemsStandForCategoryIDs()
{
    const VurTransaction shown = movement(QStringLiteral("1"), "-50", [](auto &m) { m.categoryID = QStringLiteral("gone"); });
    const auto content = MovementCategoryPickerContent::of(shown, pickerCategories());
    // The first item stands for no category. The placeholder keeps the raw id "gone" rather than
    // an empty value.
    QCOMPARE(content.items[0].categoryID, std::nullopt);
    QCOMPARE(content.items[1].categoryID, QStringLiteral("gone"));
    QCOMPARE(content.items[2].categoryID, QStringLiteral("food"));
    // title() follows the selected item, here the placeholder.
    QCOMPARE(content.title(), QStringLiteral("Nedostupná kategorie"));
    QCOMPARE(MovementCategoryPickerContent::accessibleName(shown), QStringLiteral("Kategorie pohybu Obchod 1"));
}

void MovementCategoryPickerTest::splitLabel_data()
{
    QTest::addColumn<VurTransaction>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color");

    // 60 plus 40 matches the 100 of the movement, so the split is consistent.
    const auto split = [](VurTransaction &m) {
        splitOver(m, {{QStringLiteral("food"), "60"}, {QStringLiteral("fuel"), "40"}});
    };
    QTest::newRow("valid") << movement(QStringLiteral("1"), "-100", split) << QStringLiteral("Rozděleno do 2 kategorií")
                           << QStringLiteral("secondaryText");
    QTest::newRow("amount changed since")
        << movement(QStringLiteral("1"), "-100", [&](auto &m) {
               split(m);
               // The parts still add up to 100 while the amount is now 90, so the split needs
               // checking.
               m.amount = money("-90");
           })
        << QStringLiteral("Rozdělení vyžaduje kontrolu") << QStringLiteral("warning");
    QTest::newRow("currency changed since")
        << movement(QStringLiteral("1"), "-100", [&](auto &m) {
               split(m);
               // Changing only the currency also invalidates the split.
               m.currency = QStringLiteral("EUR");
           })
        << QStringLiteral("Rozdělení vyžaduje kontrolu") << QStringLiteral("warning");
}

void MovementCategoryPickerTest::splitLabel()
{
    QFETCH(VurTransaction, shown);
    const auto content = MovementCategoryPickerContent::of(shown, pickerCategories());
    QVERIFY(content.split);
    // A split movement gets a label instead of menu items.
    QVERIFY(content.items.isEmpty());
    QTEST(content.title(), "text");
    QTEST(movementCellColorName(content.split->color), "color");
}

QTEST_GUILESS_MAIN(MovementCategoryPickerTest)
#include "tst_movement_category_picker.moc"
