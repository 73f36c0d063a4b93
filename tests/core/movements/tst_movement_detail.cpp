/*
 * Tests the movement detail helpers. MovementDetailData turns one movement plus two initially
 * empty optionals (an account and a category name) into a fixed list of eight labelled rows.
 * MovementDetailNavigation keeps an ordered list of ids without repeats around the selected one
 * and finds neighbours among the ids still available. The section helpers map raw strings to
 * MovementDetailSection values and back. The data-driven slots give each row a change or some
 * inputs, then compare one field or one result.
 */
#include <QTest>

#include "core/movements/movement_detail_data.h"
#include "core/movements/movement_detail_navigation.h"
#include "core/movements/movement_detail_section.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using DetailChange = std::function<void(MovementDetailData &)>;

// The single text the detail shows for any missing value; values_data expects it for rows 2 to 6
// whenever the data is absent.
const QString none = QStringLiteral("Není uvedeno");

// The account number is fixed; bankID alone decides whether the shown value gains a bank suffix,
// as in "2001234567/2010" against "2001234567".
VurAccount account(const std::optional<QString> &bankID)
{
    VurAccount a;
    a.accountID = QStringLiteral("2001234567");
    a.bankID = bankID;
    return a;
}

} // namespace


class MovementDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The labels and their order are fixed for every movement, and values() addresses fields by
    // these positions: 0 currency, 1 date, 2 counterpart, 3 account, 4 contra-account, 5 VS, 6
    // message, 7 category.
    void fixedRows()
    {
        // The movement is dated 14:00 in Prague on 15 March 2025, yet the date row shows only the
        // day, with the month name written out.
        MovementDetailData data{movement("1", "-10", [](auto &m) { m.date = pragueTime(2025, 3, 15, 14); }),
                                std::nullopt, std::nullopt};
        QStringList labels;
        for (const auto &field : data.fields())
            labels.append(field.label);
        QCOMPARE(labels, (QStringList{"Měna", "Datum", "Protistrana", "Účet pohybu", "Protiúčet", "VS", "Zpráva",
                                      "Kategorie"}));
        QCOMPARE(data.fields()[0].value, QStringLiteral("CZK"));
        QCOMPARE(data.fields()[1].value, QStringLiteral("15. března 2025"));
    }

    void values_data()
    {
        QTest::addColumn<DetailChange>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("value");

        // Each row gives a change to the data, the index of the field to inspect and the expected
        // text. An empty DetailChange leaves the sample movement as it is, so its own missing
        // values are checked.
        QTest::newRow("no counterpart") << DetailChange([](auto &d) { d.transaction.counterpart.reset(); }) << 2 << none;
        QTest::newRow("no account") << DetailChange() << 3 << none;
        // A bank code with no contra-account at all still shows the missing-value text; compare
        // the later row where an empty but present contra-account is shown.
        QTest::newRow("no contra-account") << DetailChange([](auto &d) { d.transaction.contraBankCode = "0800"; }) << 4 << none;
        QTest::newRow("no symbol") << DetailChange() << 5 << none;
        QTest::newRow("no message") << DetailChange() << 6 << none;
        // A message of only whitespace counts as missing, while a real message is shown untrimmed,
        // as the next row checks.
        QTest::newRow("blank message") << DetailChange([](auto &d) { d.transaction.message = " \n\t "; }) << 6 << none;
        QTest::newRow("message kept untrimmed")
            << DetailChange([](auto &d) { d.transaction.message = "  ahoj "; }) << 6 << QStringLiteral("  ahoj ");
        QTest::newRow("account with bank")
            << DetailChange([](auto &d) { d.account = account(QStringLiteral("2010")); }) << 3 << QStringLiteral("2001234567/2010");
        QTest::newRow("account without bank")
            << DetailChange([](auto &d) { d.account = account(std::nullopt); }) << 3 << QStringLiteral("2001234567");
        QTest::newRow("contra-account without bank")
            << DetailChange([](auto &d) { d.transaction.contraAccount = "19-123"; }) << 4 << QStringLiteral("19-123");
        // An empty but present contra-account is still joined with the bank code, giving "/0800".
        QTest::newRow("empty contra-account with bank") << DetailChange([](auto &d) {
            d.transaction.contraAccount = "";
            d.transaction.contraBankCode = "0800";
        }) << 4 << QStringLiteral("/0800");
        // The parts 3 + 3 + 4 equal the movement's 10, so the row reports the number of parts (3),
        // and the category name is not shown.
        QTest::newRow("valid split ignores the name") << DetailChange([](auto &d) {
            splitOver(d.transaction, {{"food", "3"}, {"rent", "3"}, {"x", "4"}});
            d.categoryName = QStringLiteral("Jídlo");
        }) << 7 << QStringLiteral("Rozděleno do 3 kategorií");
        // The parts 6 + 4 = 10 no longer match the amount of -11, so the split is flagged for
        // checking and the category name is again not used.
        QTest::newRow("stale split") << DetailChange([](auto &d) {
            splitOver(d.transaction, {{"food", "6"}, {"rent", "4"}});
            d.transaction.amount = money("-11");
            d.categoryName = QStringLiteral("Jídlo");
        }) << 7 << QStringLiteral("Rozdělení vyžaduje kontrolu");
        QTest::newRow("category name") << DetailChange([](auto &d) {
            d.transaction.categoryID = "food";
            d.categoryName = QStringLiteral("Jídlo");
        }) << 7 << QStringLiteral("Jídlo");
        // A category id without a resolved name shows the unavailable text; with neither an id nor
        // a split, the row reads as uncategorized.
        QTest::newRow("deleted category") << DetailChange([](auto &d) { d.transaction.categoryID = "gone"; }) << 7
                                          << QStringLiteral("Kategorie není dostupná");
        QTest::newRow("no category") << DetailChange() << 7 << QStringLiteral("Nezařazeno");
    }

    void values()
    {
        QFETCH(DetailChange, change);
        QFETCH(int, row);
        QFETCH(QString, value);
        // Every row starts from the same movement of -10 with no account and no category name.
        MovementDetailData data{movement("1", "-10"), std::nullopt, std::nullopt};
        // A default-constructed std::function is empty, and calling it would throw
        // std::bad_function_call, so the empty rows skip the call.
        if (change)
            change(data);
        QCOMPARE(data.fields()[row].value, value);
    }

    void navigationOrder_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("kept");
        // The selected id "c" always ends up in the list exactly once. Later repeats of any id are
        // dropped, and "c" is appended at the end when the given ids lack it.
        QTest::newRow("repeats dropped") << QStringList{"a", "b", "a", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("selected appended") << QStringList{"a", "b"} << QStringList{"a", "b", "c"};
    }

    void navigationOrder()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, kept);
        QCOMPARE(MovementDetailNavigation("c", ids).orderedIDs, kept);
    }

    void neighbours_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected"); // null = none
        const QStringList all{"a", "b", "c"};
        QTest::newRow("previous") << "b" << all << -1 << "a";
        QTest::newRow("next") << "b" << all << 1 << "c";
        QTest::newRow("next unavailable") << "b" << QStringList{"a", "b"} << 1 << QString();
        // neighbor walks from the selected id in the direction of the offset and skips ids outside
        // the available set. Starting from "a" with "b" unavailable, offset 1 lands on "c".
        QTest::newRow("skips unavailable") << "a" << QStringList{"a", "c"} << 1 << "c";
        QTest::newRow("before the first") << "a" << all << -1 << QString();
        // When the selected id itself is not available, no neighbour is returned in either
        // direction.
        QTest::newRow("selected unavailable") << "b" << QStringList{"a", "c"} << -1 << QString();
        QTest::newRow("selected unavailable, next") << "b" << QStringList{"a", "c"} << 1 << QString();
        QTest::newRow("nothing available") << "b" << QStringList() << 1 << QString();
    }

    void neighbours()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, available);
        QFETCH(int, offset);
        QFETCH(QString, expected);
        // The ordered list is always a, b, c; only the available set and the offset change from
        // row to row.
        const MovementDetailNavigation navigation(selected, {"a", "b", "c"});
        const auto found = navigation.neighbor(offset, QSet<QString>(available.begin(), available.end()));
        // Checking has_value separately keeps a found empty string apart from "none", because the
        // expected column uses a null QString to mean no neighbour.
        QCOMPARE(found.has_value(), !expected.isNull());
        QCOMPARE(found.value_or(QString()), expected);
    }

    void sections()
    {
        // There are four sections. Parsing is case-sensitive ("Data" is refused), and the empty
        // string is refused.
        QCOMPARE(allMovementDetailSections().size(), 4);
        QCOMPARE(movementDetailSectionFromRaw("documents"), std::optional(MovementDetailSection::documents));
        QCOMPARE(movementDetailSectionFromRaw("Data"), std::nullopt);
        QCOMPARE(movementDetailSectionFromRaw(""), std::nullopt);
        // Every section's rawValue parses back to the same section, so the two mappings stay
        // inverse to each other.
        for (const auto section : allMovementDetailSections())
            QCOMPARE(movementDetailSectionFromRaw(rawValue(section)), std::optional(section));
    }
};

QTEST_APPLESS_MAIN(MovementDetailTest)
#include "tst_movement_detail.moc"
