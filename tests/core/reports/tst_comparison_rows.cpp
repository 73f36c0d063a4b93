/*
 * Tests the helpers that turn period comparisons into table rows and texts. ComparisonRows formats
 * a change's amount, note, contribution line, table height, selected row and movement filter;
 * ComparisonChangesModel shows rows as a Qt item model; MonthlyChangesView builds per-currency
 * blocks, titles and tooltips. Expected texts use Czech number formatting with non-breaking
 * spaces, written through the czech() helper. Comparisons are built at 10:00 on 14 June 2026 in
 * Prague, with coverage from 2020, so every month tested falls inside the covered range. The item
 * model runs under QAbstractItemModelTester, which fails the test on any broken model contract.
 */
#include "core/bank/vur_account.h"
#include "core/reports/comparison_changes_model.h"
#include "core/reports/comparison_rows.h"
#include "core/reports/monthly_changes_view.h"
#include "core/reports/monthly_report.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "report_test_data.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

const Instant comparisonRowsNow = pragueAt(QStringLiteral("2026-06-14 10:00"));

// "1_200,00_Kč" with the locale's non-breaking spaces.
QString czech(const char *text)
{
    // Each underscore becomes U+00A0, the non-breaking space the expected texts carry between
    // digit groups and before the currency sign.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00a0));
}

// Builds a change with the fixed id 'CZK|row' and CZK currency; only the amounts, kind and
// category vary. Cases that need distinct rows overwrite id afterwards.
PeriodComparison::Change row(const char *previous, const char *current, CategoryKind kind = CategoryKind::expense,
                             std::optional<QString> categoryID = QStringLiteral("food"))
{
    PeriodComparison::Change change;
    change.id = QStringLiteral("CZK|row");
    change.title = QStringLiteral("Jídlo");
    change.currency = QStringLiteral("CZK");
    change.kind = kind;
    change.previous = dec(previous);
    change.current = dec(current);
    change.categoryID = categoryID;
    return change;
}

// Builds a movement as movement() does and sets a category id, so the comparison splits its totals
// by category.
VurTransaction comparisonRowsInCategory(const QString &id, const char *amount, const QString &day, const QString &categoryID,
                          const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t = movement(id, amount, day, currency);
    t.categoryID = categoryID;
    return t;
}

// Runs MonthlyChangesView::make for the month starting on the given day, with coverage from 2020
// up to at and now set to at. Moving at changes which month counts as running.
MonthlyChangesView::Figures changes(const QList<VurTransaction> &movements, std::optional<VurAccount> account,
                                    const QString &month = QStringLiteral("2026-06-01"), Instant at = comparisonRowsNow)
{
    MonthlyChangesView::Inputs inputs;
    inputs.month = ReserveMonth(pragueDay(month));
    inputs.transactions = movements;
    inputs.categories = categories();
    inputs.account = std::move(account);
    inputs.coverage = VurDateRange(pragueDay("2020-01-01"), at);
    inputs.now = at;
    return MonthlyChangesView::make(inputs);
}

// Only the currency differs between the accounts built here, and it is what the primary-currency
// cases vary.
VurAccount accountIn(const QString &currency)
{
    VurAccount account;
    account.accountID = QStringLiteral("2900123456");
    account.bankID = QStringLiteral("2010");
    account.currency = currency;
    return account;
}

// Collects block ids, which join currency and kind, such as 'CZK|expense', so a whole block list
// can be compared as one string list.
QStringList blockIDs(const QList<MonthlyChangesView::Block> &blocks)
{
    QStringList ids;
    for (const auto &block : blocks)
        ids.append(block.id);
    return ids;
}

} // namespace

class ComparisonRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives previous and current amounts and the expected change and note. 0 to 150 is
    // new in the period, and 0 to 0 has no base. 200 to 150 gives −50 and −25,0 %. 3 to 3.05 gives
    // +0,05 and 0.05 / 3 ≈ 1.67 %, shown as 1,7 %. 1000 to 2500 gives +1 500,00 and 150,0 %.
    void changeCell_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        QTest::newRow("new in the period") << "0" << "150" << czech("+150,00_Kč") << "Nově v období";
        QTest::newRow("nothing on either side") << "0" << "0" << czech("0,00_Kč") << "Bez základu";
        // Czech digits whatever the system locale: "-25,0 %", not "-25.0 %".
        QTest::newRow("a fall") << "200" << "150" << czech("-50,00_Kč") << "-25,0 %";
        QTest::newRow("a small rise, exact in decimals") << "3" << "3.05" << czech("+0,05_Kč") << "1,7 %";
        QTest::newRow("a rise in thousands") << "1000" << "2500" << czech("+1_500,00_Kč") << "150,0 %";
    }
    void changeCell()
    {
        QFETCH(QString, previous);
        QFETCH(QString, current);
        QFETCH(QString, text);
        QFETCH(QString, note);
        // The QString columns go through Latin-1 to match row()'s const char * parameters; the
        // figures are plain ASCII digits.
        const auto change = row(previous.toLatin1().constData(), current.toLatin1().constData());
        QCOMPARE(ComparisonRows::changeText(change), text);
        QCOMPARE(ComparisonRows::changeNote(change), note);
    }

    void aCurrencyWithoutIncomeKeepsItsIncomeRow()
    {
        // Only EUR expenses exist: 20 in April and 30 in May. The totals still hold an income row,
        // placed first, with zero on both sides and the no-base note; the expense row rises from
        // 20 to 30, which is 50,0 %.
        const auto comparison = PeriodComparison::make(
            ReserveMonth(pragueDay("2026-05-01")),
            {movement("1", "-20", "2026-04-03", "EUR"), movement("2", "-30", "2026-05-03", "EUR")}, categories(),
            TransferExclusionSet(), VurDateRange(pragueDay("2020-01-01"), comparisonRowsNow), comparisonRowsNow, true);
        const QList<PeriodComparison::Change> totals = comparison.totalChanges();
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals.first().kind, CategoryKind::income);
        QCOMPARE(ComparisonRows::changeText(totals.first()), czech("0,00_€"));
        QCOMPARE(ComparisonRows::changeNote(totals.first()), QStringLiteral("Bez základu"));
        QCOMPARE(ComparisonRows::changeNote(totals.last()), QStringLiteral("50,0 %"));
    }

    // One row gives 94 and five give 294, 50 more per row. From six rows on, the height stays at
    // 340.
    void tableHeights_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qreal>("height");
        QTest::newRow("one row") << 1 << 94.0;
        QTest::newRow("five rows") << 5 << 294.0;
        QTest::newRow("six rows reach the limit") << 6 << 340.0;
        QTest::newRow("twelve rows scroll") << 12 << 340.0;
    }
    void tableHeights()
    {
        QFETCH(int, rows);
        QFETCH(qreal, height);
        QCOMPARE(ComparisonRows::tableHeight(rows), height);
    }

    // selectedRow returns the first row whose id matches, and nullopt when no id is given or none
    // matches. twin shares first's id to show that the earlier row is returned.
    void theSelectionNamesARowOrNothing()
    {
        auto first = row("1", "2");
        auto second = row("3", "4");
        second.id = QStringLiteral("CZK|other");
        auto twin = row("5", "6"); // the same id again: the first one wins
        const QList<PeriodComparison::Change> rows{first, second, twin};
        QCOMPARE(ComparisonRows::selectedRow(rows, std::nullopt), std::nullopt);
        QCOMPARE(ComparisonRows::selectedRow(rows, QStringLiteral("gone")), std::nullopt);
        QCOMPARE(ComparisonRows::selectedRow(rows, QStringLiteral("CZK|row")), std::optional(first));
        QCOMPARE(ComparisonRows::selectedRow(rows, QStringLiteral("CZK|other")), std::optional(second));
    }

    // withKind adds a kind label as DetailRole on the item column, and plain returns no data
    // there. Row 0 is the income change from 200 to 150, so its change column shows −50 with −25,0
    // % as detail.
    void tableModelKeepsTheGivenOrder()
    {
        ComparisonChangesModel withKind(true);
        ComparisonChangesModel plain(false);
        QAbstractItemModelTester tester(&withKind, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto big = row("0", "900");
        big.id = QStringLiteral("CZK|big");
        auto small = row("200", "150", CategoryKind::income);
        const QList<PeriodComparison::Change> rows{small, big}; // not by size: the comparison's order stands
        withKind.setRows(rows);
        plain.setRows(rows);
        QCOMPARE(withKind.rowCount(), 2);
        QCOMPARE(withKind.index(0, ComparisonChangesModel::changeColumn).data().toString(), czech("-50,00_Kč"));
        QCOMPARE(withKind.index(0, ComparisonChangesModel::changeColumn).data(ComparisonChangesModel::DetailRole),
                 QVariant(QStringLiteral("-25,0 %")));
        QCOMPARE(withKind.index(0, ComparisonChangesModel::itemColumn).data(ComparisonChangesModel::DetailRole),
                 QVariant(QStringLiteral("Příjmy")));
        QCOMPARE(withKind.index(1, ComparisonChangesModel::itemColumn).data(ComparisonChangesModel::DetailRole),
                 QVariant(QStringLiteral("Výdaje")));
        QVERIFY(!plain.index(0, ComparisonChangesModel::itemColumn).data(ComparisonChangesModel::DetailRole).isValid());
        QCOMPARE(withKind.index(1, ComparisonChangesModel::previousColumn).data().toString(), czech("0,00_Kč"));
        QCOMPARE(withKind.index(1, ComparisonChangesModel::currentColumn).data().toString(), czech("900,00_Kč"));
        // IDRole on column 0 returns the change id.
        QCOMPARE(withKind.index(1, 0).data(ComparisonChangesModel::IDRole), QVariant(QStringLiteral("CZK|big")));
        QStringList headers;
        for (int c = 0; c < withKind.columnCount(); ++c)
            headers.append(withKind.headerData(c, Qt::Horizontal).toString());
        // Four columns: item, before, now and change.
        QCOMPARE(headers, (QStringList{"Položka", "Předtím", "Teď", "Změna"}));
    }

    // Each row turns previous and current amounts into the contribution text, which prefixes the
    // change with the row's title; 100 to 1000 gives +900.
    void contributions_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("text");
        QTest::newRow("a rise") << "100" << "1000" << czech("Jídlo: +900,00_Kč");
        // A true minus sign before the size, never the formatter's hyphen.
        QTest::newRow("a fall") << "400" << "100" << czech("Jídlo: \u2212300,00_Kč");
    }
    void contributions()
    {
        QFETCH(QString, previous);
        QFETCH(QString, current);
        QFETCH(QString, text);
        QCOMPARE(ComparisonRows::contribution(row(previous.toLatin1().constData(), current.toLatin1().constData())),
                 text);
    }

    // Each case opens a row's movements for one side of the running month's comparison. The
    // current interval runs from 1 June to the start of 15 June and the previous one from 1 May to
    // the start of 15 May. A categorised row filters on its category, an uncategorised one on the
    // uncategorised bucket.
    void filtersOpenTheRowsPeriod_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("categorised");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("dayAfter");
        // The running month compares its first 14 days with the first 14 of May.
        QTest::newRow("now, a category") << false << true << "2026-06-01" << "2026-06-15";
        QTest::newRow("earlier, a category") << true << true << "2026-05-01" << "2026-05-15";
        QTest::newRow("earlier, uncategorised") << true << false << "2026-05-01" << "2026-05-15";
    }
    void filtersOpenTheRowsPeriod()
    {
        QFETCH(bool, earlier);
        QFETCH(bool, categorised);
        QFETCH(QString, from);
        QFETCH(QString, dayAfter);
        // The comparison is built from no movements; only its two intervals are used.
        const auto comparison = PeriodComparison::make(ReserveMonth(comparisonRowsNow), {}, categories(), TransferExclusionSet(),
                                                       VurDateRange(pragueDay("2020-01-01"), comparisonRowsNow), comparisonRowsNow, true);
        const auto income = row("100", "50", CategoryKind::income,
                                categorised ? std::optional<QString>(QStringLiteral("salary")) : std::nullopt);
        const MovementFilter filter = ComparisonRows::movementFilter(
            income, earlier ? comparison.previousInterval : comparison.currentInterval, comparisonRowsNow);
        QCOMPARE(filter.category, categorised ? MovementFilter::Category::selected(QStringLiteral("salary"))
                                              : MovementFilter::Category::uncategorized());
        QCOMPARE(filter.direction, MovementFilter::Direction::income);
        QCOMPARE(filter.currency, std::optional<QString>(QStringLiteral("CZK")));
        QVERIFY(filter.usesDates);
        QCOMPARE(filter.from, pragueDay(from));
        QCOMPARE(filter.through, pragueDay(dayAfter).addingSeconds(-1));
        // The rest stays as the browser's defaults at `now`.
        MovementFilter defaults(comparisonRowsNow);
        defaults.category = filter.category;
        defaults.direction = filter.direction;
        defaults.currency = filter.currency;
        defaults.usesDates = true;
        defaults.from = filter.from;
        defaults.through = filter.through;
        // The whole filter is compared with a default filter at now, with the six fields copied
        // in, so no other field may differ from the defaults.
        QCOMPARE(filter, defaults);
        // row() defaults to the expense kind, so the direction follows the row's kind.
        QCOMPARE(ComparisonRows::movementFilter(row("1", "2"), comparison.currentInterval, comparisonRowsNow).direction,
                 MovementFilter::Direction::expense);
    }

    // The first case has only CZK movements and an EUR account: EUR stays primary with no blocks,
    // and the CZK income and expense blocks go to others. Without an account CZK is primary and
    // EUR is the other currency. EUR income and expense plus USD expense make three blocks but two
    // other currencies. No movements give CZK and no blocks.
    void primaryCurrencyAndOtherCurrencies_data()
    {
        QTest::addColumn<QList<VurTransaction>>("movements");
        QTest::addColumn<std::optional<VurAccount>>("account");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("count");
        const QList<VurTransaction> czk{movement("1", "-100", "2026-05-03"), movement("2", "-150", "2026-06-03"),
                                        movement("3", "900", "2026-06-04")};
        QTest::newRow("EUR account with CZK movements")
            << czk << std::optional(accountIn("EUR")) << "EUR" << QStringList()
            << QStringList{"CZK|income", "CZK|expense"} << 1;
        QTest::newRow("no account, CZK and EUR")
            << QList<VurTransaction>{movement("1", "-100", "2026-05-03", "EUR"), movement("2", "-100", "2026-06-03"),
                                     movement("3", "-100", "2026-05-03")}
            << std::optional<VurAccount>() << "CZK" << QStringList{"CZK|expense"} << QStringList{"EUR|expense"} << 1;
        QTest::newRow("income and expense of one currency count once")
            << QList<VurTransaction>{movement("1", "-100", "2026-05-03", "EUR"), movement("2", "50", "2026-06-03", "EUR"),
                                     movement("3", "-10", "2026-06-03", "USD"), movement("4", "-100", "2026-05-03")}
            << std::optional(accountIn("CZK")) << "CZK" << QStringList{"CZK|expense"}
            << QStringList{"EUR|income", "EUR|expense", "USD|expense"} << 2;
        QTest::newRow("nothing to say") << QList<VurTransaction>() << std::optional<VurAccount>() << "CZK"
                                        << QStringList() << QStringList() << 0;
    }
    void primaryCurrencyAndOtherCurrencies()
    {
        QFETCH(QList<VurTransaction>, movements);
        QFETCH(std::optional<VurAccount>, account);
        QFETCH(QString, primary);
        QFETCH(QStringList, first);
        QFETCH(QStringList, others);
        QFETCH(int, count);
        // count is the number of distinct other currencies, not the number of blocks.
        const auto figures = changes(movements, account);
        QCOMPARE(figures.primaryCurrency, primary);
        QCOMPARE(blockIDs(figures.primary), first);
        QCOMPARE(blockIDs(figures.others), others);
        QCOMPARE(figures.otherCurrencyCount, count);
    }

    void blocksCarryTheirSentenceAndContributions()
    {
        // Food goes from 100 to 1000 and home from 400 to 100, so total expenses go from 500 to
        // 1100, the rise of 600 in the sentence. Food's +900 is the only contribution expected.
        const auto figures =
            changes({comparisonRowsInCategory("1", "-100", "2026-05-03", "food"), comparisonRowsInCategory("2", "-1000", "2026-06-03", "food"),
                     comparisonRowsInCategory("3", "-400", "2026-05-03", "home"), comparisonRowsInCategory("4", "-100", "2026-06-03", "home")},
                    accountIn("CZK"));
        QCOMPARE(figures.primary.size(), 1);
        const MonthlyChangesView::Block &block = figures.primary.first();
        QCOMPARE(block.sentence, czech("Výdaje v CZK vzrostly o 600,00_Kč."));
        // The category that fell against the total is not listed.
        QCOMPARE(block.contributions.size(), 1);
        QCOMPARE(block.contributions.first().text, czech("Jídlo: +900,00_Kč"));
        // The periods text gives the current range title first and the previous one on a second
        // line.
        QCOMPARE(figures.periods, QStringLiteral("Teď: ") + MonthlyReport::rangeTitle(figures.currentInterval)
                                      + QStringLiteral("\nDříve: ")
                                      + MonthlyReport::rangeTitle(figures.previousInterval));
    }

    // The running-month title is expected only when at falls inside the given month as counted in
    // Prague; the last two rows sit half an hour on either side of the Prague midnight that starts
    // July.
    void titleFollowsTheMonthOfNow_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("title");
        QTest::newRow("the running month") << "2026-06-01" << "2026-06-14 10:00" << "Co se tento měsíc změnilo";
        QTest::newRow("a past month") << "2026-05-01" << "2026-06-14 10:00" << "Co se v měsíci změnilo";
        // Prague's month has begun while the machine's day is still the last of June.
        QTest::newRow("just after a Prague midnight") << "2026-07-01" << "2026-07-01 00:30"
                                                      << "Co se tento měsíc změnilo";
        QTest::newRow("just before it") << "2026-07-01" << "2026-06-30 23:30" << "Co se v měsíci změnilo";
    }
    void titleFollowsTheMonthOfNow()
    {
        QFETCH(QString, month);
        QFETCH(QString, at);
        QFETCH(QString, title);
        QCOMPARE(MonthlyChangesView::title(ReserveMonth(pragueDay(month)), pragueAt(at)), title);
        // The title inside the full figures must match the standalone title function for the same
        // month and instant.
        QCOMPARE(changes({}, std::nullopt, month, pragueAt(at)).title, title);
    }

    // Tooltips and accessible names build on the change's title and currency together with the
    // period name.
    void periodButtonTexts()
    {
        const auto change = row("1", "2");
        QCOMPARE(MonthlyChangesView::nowTooltip(change), QStringLiteral("Pohyby kategorie Jídlo v období Teď"));
        QCOMPARE(MonthlyChangesView::earlierTooltip(change), QStringLiteral("Pohyby kategorie Jídlo v období Dříve"));
        QCOMPARE(MonthlyChangesView::nowAccessibleName(change), QStringLiteral("Jídlo, CZK: pohyby Teď"));
        QCOMPARE(MonthlyChangesView::earlierAccessibleName(change), QStringLiteral("Jídlo, CZK: pohyby Dříve"));
        QCOMPARE(ComparisonRows::openTooltip(change), QStringLiteral("Zobrazit pohyby: Jídlo · CZK"));
    }
};

QTEST_GUILESS_MAIN(ComparisonRowsTest)
#include "tst_comparison_rows.moc"
