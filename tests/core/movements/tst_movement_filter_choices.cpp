/*
 * Tests the helpers behind the movement filter controls and the results footer.
 * MovementFilterOptions builds picker options for categories, currencies, documents and
 * directions, and moves instants to a picked day. MovementBatchChoices narrows categories and the
 * selection to the rows that are shown. MovementSelectionTotal sums a selection per currency.
 * MovementResultsTexts formats counts, totals, metrics and the popover height. The rows come from
 * the shared samples, and offeredCategories adds one more expense category.
 */
#include <QTest>
#include <QTimeZone>

#include "core/movements/movement_batch_choices.h"
#include "core/movements/movement_filter_options.h"
#include "core/movements/movement_results_texts.h"
#include "core/movements/movement_selection_total.h"
#include "foundation/money_format.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Movements = QList<VurTransaction>;
using Summaries = QList<MovementResultsSummary>;

// Collects option titles in order, so whole option lists can be compared as string lists.
template <typename Value>
QStringList titles(const QList<MovementFilterOptions::Option<Value>> &options)
{
    QStringList list;
    for (const auto &option : options)
        list.append(option.title);
    return list;
}

// Collects the category ids in order.
QStringList names(const QList<CategoryValue> &values)
{
    QStringList list;
    for (const CategoryValue &value : values)
        list.append(value.id);
    return list;
}

// Two expense categories (one archived), one active income category and another expense one.
QList<CategoryValue> offeredCategories()
{
    QList<CategoryValue> list = categories();
    // Appended after the sample categories, so fuel follows them in every offered list.
    list.append({QStringLiteral("fuel"), QStringLiteral("Palivo"), CategoryKind::expense, false, 3});
    return list;
}

// Builds one currency's totals from decimal texts; transfers default to zero.
MovementResultsSummary summary(const char *currency, const char *income, const char *expenses,
                               const char *transfers = "0")
{
    return {QString::fromLatin1(currency), money(income), money(expenses), money(transfers)};
}

} // namespace

// Registers Summaries as a metatype so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Summaries)

class MovementFilterChoicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The list starts with the all and uncategorized entries, followed by the sample categories in
    // their given order, with archived ones marked in the title.
    void categoryOptions()
    {
        MovementFilter filter;
        QCOMPARE(titles(MovementFilterOptions::categories(filter, categories())),
                 (QStringList{"Všechny kategorie", "Nezařazeno", "Jídlo", "Nájem (archiv)", "Mzda"}));
        QVERIFY(!MovementFilterOptions::isCategoryUnavailable(filter, categories()));

        // "FOOD" does not match the lower-case "food" id, so an unavailable entry is inserted
        // third. It carries the filter's own category as its value, so the picker can still show
        // the current choice.
        filter.category = MovementFilter::Category::selected(QStringLiteral("FOOD"));
        const auto options = MovementFilterOptions::categories(filter, categories());
        QCOMPARE(titles(options),
                 (QStringList{"Všechny kategorie", "Nezařazeno", "Nedostupná kategorie", "Jídlo", "Nájem (archiv)", "Mzda"}));
        QCOMPARE(options[2].value, filter.category);
        QVERIFY(MovementFilterOptions::isCategoryUnavailable(filter, categories()));

        // A category from the list counts as available and adds no entry, which leaves five
        // options as with no choice.
        filter.category = MovementFilter::Category::selected(QStringLiteral("rent"));
        QVERIFY(!MovementFilterOptions::isCategoryUnavailable(filter, categories()));
        QCOMPARE(MovementFilterOptions::categories(filter, categories()).size(), 5);
    }

    void currencyOptions_data()
    {
        QTest::addColumn<QStringList>("account");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QStringList>("expected");

        // The options are a fixed "all" entry followed by the account's codes and the filter's own
        // code, sorted and without duplicates.
        QTest::newRow("filter's own code joins")
            << QStringList{"USD", "EUR"} << QStringLiteral("CHF") << QStringList{"Všechny měny", "CHF", "EUR", "USD"};
        QTest::newRow("code already there once") << QStringList{"EUR", "CZK"} << QStringLiteral("EUR")
                                                 << QStringList{"Všechny měny", "CZK", "EUR"};
        QTest::newRow("no currency") << QStringList{"CZK"} << QString() << QStringList{"Všechny měny", "CZK"};
        QTest::newRow("none at all") << QStringList() << QString() << QStringList{"Všechny měny"};
    }

    void currencyOptions()
    {
        QFETCH(QStringList, account);
        QFETCH(QString, own);
        QFETCH(QStringList, expected);
        MovementFilter filter;
        // An empty own column means the filter has no currency set.
        if (!own.isEmpty())
            filter.currency = own;
        const auto options = MovementFilterOptions::currencies(filter, account);
        QCOMPARE(titles(options), expected);
        // The first option carries no value, meaning no currency filter; every other option's
        // value equals its title.
        QCOMPARE(options.first().value, std::nullopt);
        for (qsizetype i = 1; i < options.size(); ++i)
            QCOMPARE(options[i].value, std::optional<QString>(options[i].title));
    }

    void fixedOptionsInOrder()
    {
        // These lists are fixed and in a fixed order; the first documents option has no value,
        // meaning no documents filter.
        QCOMPARE(titles(MovementFilterOptions::documents()), (QStringList{"Všechny pohyby", "Bez dokladu", "S dokladem"}));
        QCOMPARE(titles(MovementFilterOptions::directions()), (QStringList{"Všechny pohyby", "Příjmy", "Výdaje", "Převody"}));
        QCOMPARE(MovementFilterOptions::documents().first().value, std::nullopt);
    }

    // Only direction (set to expense) and documents (set to missing) change; search, amounts and
    // every other member are kept.
    void missingDocumentExpenses()
    {
        MovementFilter filter;
        filter.direction = MovementFilter::Direction::income;
        filter.documents = MovementFilter::Documents::attached;
        filter.searchText = QStringLiteral("x");
        filter.minimumAmount = QStringLiteral("5");
        MovementFilter expected = filter;
        expected.direction = MovementFilter::Direction::expense;
        expected.documents = MovementFilter::Documents::missing;
        QCOMPARE(MovementFilterOptions::missingDocumentExpenses(filter), expected);
    }

    // Work views compare instants, so re-picking the shown day must change nothing.
    void pickedDayKeepsTheTimeOfDay()
    {
        const Instant kept = pragueTime(2025, 3, 20, 14, 37).addingSeconds(12.25);
        // Picking the day already shown returns the same instant, fractional seconds included.
        // Picking another day keeps the time of day.
        QCOMPARE(MovementFilterOptions::pickedDay(kept, 2025, 3, 20), kept);
        QCOMPARE(MovementFilterOptions::pickedDay(kept, 2025, 1, 2), pragueTime(2025, 1, 2, 14, 37).addingSeconds(12.25));
        const Instant summer = pragueTime(2025, 7, 1, 23, 30);
        // 23:30 on 1 July moved to 31 December must still land on the 31st in Prague, although the
        // UTC offset differs between summer and winter.
        QCOMPARE(PragueCalendar::fields(MovementFilterOptions::pickedDay(summer, 2025, 12, 31)).day, 31);
        // An impossible date such as 30 February leaves the instant unchanged.
        QCOMPARE(MovementFilterOptions::pickedDay(kept, 2025, 2, 30), kept);
    }

    // The wall-clock time is kept, also across a change of daylight saving time.
    void pickedDayKeepsTheWallClockTime_data()
    {
        QTest::addColumn<QDateTime>("kept");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDateTime>("expected");
        // The system time zone database builds the expected wall-clock times independently of
        // PragueCalendar.
        const QTimeZone prague("Europe/Prague");
        const auto at = [&](int y, int m, int d, int h, int mi) { return QDateTime(QDate(y, m, d), QTime(h, mi), prague); };
        // In 2025, Prague clocks spring forward on 30 March and fall back on 26 October. Each
        // expected time occurs exactly once on its day, so each expectation is unambiguous.
        QTest::newRow("late evening onto the spring-forward day")
            << at(2025, 3, 20, 23, 30) << QDate(2025, 3, 30) << at(2025, 3, 30, 23, 30);
        QTest::newRow("late evening onto the fall-back day")
            << at(2025, 3, 20, 23, 30) << QDate(2025, 10, 26) << at(2025, 10, 26, 23, 30);
        QTest::newRow("from the spring-forward day to an ordinary one")
            << at(2025, 3, 30, 23, 30) << QDate(2025, 4, 2) << at(2025, 4, 2, 23, 30);
        QTest::newRow("from the fall-back day to an ordinary one")
            << at(2025, 10, 26, 12, 0) << QDate(2025, 10, 20) << at(2025, 10, 20, 12, 0);
        QTest::newRow("early morning onto the fall-back day")
            << at(2025, 10, 20, 1, 15) << QDate(2025, 10, 26) << at(2025, 10, 26, 1, 15);
    }
    void pickedDayKeepsTheWallClockTime()
    {
        QFETCH(QDateTime, kept);
        QFETCH(QDate, picked);
        QFETCH(QDateTime, expected);
        const Instant result =
            MovementFilterOptions::pickedDay(Instant::fromDateTime(kept), picked.year(), picked.month(), picked.day());
        // Converting the result back to Prague time makes both sides compare as wall-clock times.
        QCOMPARE(result.toDateTime().toTimeZone(QTimeZone("Europe/Prague")), expected);
    }

    void batchCategories_data()
    {
        QTest::addColumn<Movements>("rows");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");

        // The rows are two outgoing movements, one incoming and one with a zero amount.
        const Movements rows{movement("out1", "-120"), movement("out2", "-5.50"), movement("in", "3000"),
                             movement("zero", "0")};
        // Offered categories follow the direction of the selected rows that are shown. All
        // outgoing gives the active expense categories, all incoming the income ones, and a mix or
        // a zero amount gives none. If no selected id is shown, every active category is offered;
        // ids that are not shown are ignored.
        QTest::newRow("all outgoing") << rows << QStringList{"out1", "out2"} << QStringList{"food", "fuel"};
        QTest::newRow("one incoming added") << rows << QStringList{"out1", "out2", "in"} << QStringList();
        QTest::newRow("incoming only") << rows << QStringList{"in"} << QStringList{"salary"};
        QTest::newRow("a zero amount") << rows << QStringList{"zero"} << QStringList();
        QTest::newRow("nothing shown keeps every active one")
            << rows << QStringList{"gone"} << QStringList{"food", "salary", "fuel"};
        QTest::newRow("hidden selection ignored") << rows << QStringList{"in", "gone"} << QStringList{"salary"};
    }

    void batchCategories()
    {
        QFETCH(Movements, rows);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);
        const QSet<QString> ids(selected.begin(), selected.end());
        QCOMPARE(names(MovementBatchChoices::categories(rows, ids, offeredCategories())), expected);
    }

    void batchTargetFallsBackOnlyWhenGone()
    {
        const Movements rows{movement("out1", "-120"), movement("in", "3000")};
        // keptTarget keeps the current target only while it is still among the offered categories.
        // Otherwise, or when there is no target, it gives nullopt.
        const auto outgoing = MovementBatchChoices::categories(rows, {QStringLiteral("out1")}, offeredCategories());
        const std::optional<QString> food = QStringLiteral("food");
        QCOMPARE(MovementBatchChoices::keptTarget(food, outgoing), food);
        const auto mixed =
            MovementBatchChoices::categories(rows, {QStringLiteral("out1"), QStringLiteral("in")}, offeredCategories());
        QCOMPARE(MovementBatchChoices::keptTarget(food, mixed), std::nullopt);
        QCOMPARE(MovementBatchChoices::keptTarget(std::nullopt, outgoing), std::nullopt);
    }

    void selectedShownCountsEachShownOnce()
    {
        // Row "a" appears twice and "zz" is not shown at all, yet selectedShown lists the shown
        // selected id "a" once.
        const Movements rows{movement("a", "-1"), movement("b", "-2"), movement("a", "-1")};
        QCOMPARE(ids(MovementBatchChoices::selectedShown(rows, {QStringLiteral("a"), QStringLiteral("zz")})),
                 QStringList{"a"});
        // The title and the count text include the given number as it stands, zero included.
        QCOMPARE(MovementBatchChoices::selectShownTitle(0), QStringLiteral("Vybrat zobrazené (0)"));
        QCOMPARE(MovementBatchChoices::countText(2), QStringLiteral("Vybráno: 2"));
    }

    // The selection bar works its count and totals out from the selected rows alone:
    // the same figures as from every row, repeated ids and other currencies included.
    void selectedRowsGiveTheSameFigures()
    {
        Movements rows{movement("a", "-1"), movement("b", "-2"), movement("a", "-1"), movement("c", "40"),
                       movement("d", "-7")};
        // Making the c row EUR spreads the totals over two currencies.
        rows[3].currency = QStringLiteral("EUR");
        const QSet<QString> selected{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"),
                                     QStringLiteral("zz")};
        // selectedRows keeps the selected rows in order, repeats included. That is why the count
        // and totals taken from them match those taken from all rows.
        const Movements picked = MovementBatchChoices::selectedRows(rows, selected);
        QCOMPARE(ids(picked), (QStringList{"a", "a", "c", "d"}));
        QCOMPARE(MovementBatchChoices::selectedShown(picked, selected), MovementBatchChoices::selectedShown(rows, selected));
        QCOMPARE(MovementSelectionTotal::make(picked, selected), MovementSelectionTotal::make(rows, selected));
        // One total per currency results: CZK for a and d, and EUR for c.
        QCOMPARE(MovementSelectionTotal::make(picked, selected).size(), 2);
        QVERIFY(MovementBatchChoices::selectedRows(rows, {}).isEmpty());
    }

    void footerTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<Summaries>("totals");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QString>("expenses");
        QTest::addColumn<int>("height");

        // The selected count appears only when it is nonzero, and the expenses line only for
        // exactly one currency. The popover height grows with the number of currencies: 100 for
        // none, 224 for one, 348 for two, and a cap of 420 from three on.
        QTest::newRow("empty result") << 0 << 0 << Summaries() << QStringLiteral("Pohybů: ") + "0" << QString() << 100;
        QTest::newRow("one currency") << 1234 << 0 << Summaries{summary("CZK", "100", "98765.4")}
                                      << QStringLiteral("Pohybů: 1234")
                                      << QStringLiteral("Výdaje ") + formatMoney(money("98765.4"), "CZK") << 224;
        QTest::newRow("one selected") << 7 << 1 << Summaries{summary("EUR", "0", "0")}
                                      << QStringLiteral("Pohybů: 7 · vybráno 1")
                                      << QStringLiteral("Výdaje ") + formatMoney(Decimal(), "EUR") << 224;
        QTest::newRow("two currencies") << 5 << 12 << Summaries{summary("CZK", "1", "2"), summary("EUR", "3", "4")}
                                        << QStringLiteral("Pohybů: 5 · vybráno 12") << QString() << 348;
        QTest::newRow("three currencies reach the cap")
            << 5 << 0 << Summaries{summary("CZK", "1", "2"), summary("EUR", "3", "4"), summary("USD", "3", "4")}
            << QStringLiteral("Pohybů: 5") << QString() << 420;
        QTest::newRow("more stay capped")
            << 5 << 0
            << Summaries{summary("CHF", "1", "2"), summary("CZK", "1", "2"), summary("EUR", "3", "4"),
                         summary("USD", "3", "4")}
            << QStringLiteral("Pohybů: 5") << QString() << 420;
    }

    void footerTexts()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(Summaries, totals);
        QFETCH(QString, countText);
        QFETCH(QString, expenses);
        QFETCH(int, height);
        QCOMPARE(MovementResultsTexts::countText(count, selected), countText);
        QCOMPARE(MovementResultsTexts::expensesText(totals).value_or(QString()), expenses);
        QCOMPARE(MovementResultsTexts::popoverHeight(totals.size()), height);
        // A divider follows every total except the last one.
        for (qsizetype i = 0; i < totals.size(); ++i)
            QCOMPARE(MovementResultsTexts::dividerAfter(totals, i), i + 1 < totals.size());
    }

    void differenceIsExactAndColoured_data()
    {
        QTest::addColumn<QString>("income");
        QTest::addColumn<QString>("expenses");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<bool>("isExpense");

        // The difference is income minus expenses computed in Decimal, so 0.1 - 0.3 gives exactly
        // -0.2 and a 17-digit income keeps its cents. Negative differences take the expense
        // colour, while zero and positive ones are blue.
        QTest::newRow("negative") << "0.1" << "0.3" << "-0.2" << true;
        QTest::newRow("zero") << "1234567890123.45" << "1234567890123.45" << "0" << false;
        QTest::newRow("positive beyond a double") << "12345678901234567.01" << "0.02" << "12345678901234566.99" << false;
    }

    void differenceIsExactAndColoured()
    {
        QFETCH(QString, income);
        QFETCH(QString, expenses);
        QFETCH(QString, difference);
        QFETCH(bool, isExpense);
        const MovementResultsSummary entry{QStringLiteral("CZK"), *Decimal::parse(income), *Decimal::parse(expenses),
                                           money("40")};
        const auto metrics = MovementResultsTexts::metrics(entry);
        // Each currency yields four metrics; the third is the difference without transfers and the
        // fourth is the transfers total, here the given 40.
        QCOMPARE(metrics.size(), 4);
        QCOMPARE(metrics[2].label, QStringLiteral("Rozdíl bez převodů"));
        QCOMPARE(metrics[2].value, *Decimal::parse(difference));
        QCOMPARE(metrics[2].color, isExpense ? MovementResultsTexts::Color::expense : MovementResultsTexts::Color::blue);
        QCOMPARE(metrics[3].value, money("40"));
        QCOMPARE(metrics[3].label, QStringLiteral("Převody · oba směry"));
    }

    void explanations()
    {
        // explanation returns the category text for true and the plain text for false.
        QCOMPARE(MovementResultsTexts::explanation(false), MovementResultsTexts::plainExplanation);
        QCOMPARE(MovementResultsTexts::explanation(true), MovementResultsTexts::categoryExplanation);
        QCOMPARE(MovementResultsTexts::cardTitle(0), QStringLiteral("Výsledky: 0"));
    }
};

QTEST_APPLESS_MAIN(MovementFilterChoicesTest)
#include "tst_movement_filter_choices.moc"
