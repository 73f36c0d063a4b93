/*
 * Tests building a monthly report from account movements, categories, service entries and a loaded
 * date range, at a fixed current instant. The make helper supplies a fixed exclusion set with the
 * own account, so movements to that account count as transfers. Cases cover the month interval and
 * the running month, coverage of the loaded range, movement selection and totals, category totals
 * with splits, archived and unknown ids, category names, paid services and masking of a token in
 * the account label.
 */
#include "core/bank/vur_account.h"
#include "core/reports/monthly_report.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "report_test_data.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

// Sunday 14 June 2026, 10:00 in Prague.
const Instant monthlyReportNow = pragueAt(QStringLiteral("2026-06-14 10:00"));
// June is the month containing the fixed now, so it is the running month; May is fully past.
const ReserveMonth monthlyReportJune(pragueDay(QStringLiteral("2026-06-01")));
const ReserveMonth monthlyReportMay(pragueDay(QStringLiteral("2026-05-01")));

// Defaults give May, no service entries, no loaded range and a plain label; the exclusion set
// holds only the own account's IBAN.
MonthlyReport monthlyReportMake(const QList<VurTransaction> &movements, const ReserveMonth &month = monthlyReportMay,
                   const QList<SubscriptionEntry> &entries = {},
                   const std::optional<VurDateRange> &coverage = std::nullopt,
                   const QString &label = QStringLiteral("Firma"))
{
    return MonthlyReport::make(month, label, movements, categories(), entries, scope,
                               TransferExclusionSet({ownIBAN}, std::nullopt), coverage, std::nullopt, monthlyReportNow);
}

using Total = MonthlyReport::CategoryTotal;

// Builds an expected category total; an empty id stands for uncategorized, which gets its own key
// and no category id.
Total total(const QString &currency, CategoryKind kind, const QString &id, const QString &name, const char *amount,
            qint64 count)
{
    Total t;
    t.key = id.isEmpty() ? QStringLiteral("uncategorized") : QStringLiteral("category:") + id;
    t.name = name;
    t.kind = kind;
    t.currency = currency;
    t.amount = dec(amount);
    t.count = count;
    if (!id.isEmpty())
        t.categoryID = id;
    return t;
}

// Splits a CZK payment of 300 into three category parts that add up to the original amount.
MovementSplit threeWay()
{
    MovementSplit split;
    split.originalAmount = dec("-300");
    split.currency = QStringLiteral("CZK");
    split.parts = {{QStringLiteral("food"), dec("100")}, {QStringLiteral("home"), dec("150")},
                   {QStringLiteral("fun"), dec("50")}};
    return split;
}

} // namespace

class MonthlyReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The end day is exclusive, so the title shows the day before it; an empty or reversed range
    // shows the not-started text.
    void rangeTitle_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("january") << "2025-01-01" << "2025-02-01" << "1. 1. 2025 - 31. 1. 2025";
        QTest::newRow("up to today") << "2025-01-01" << "2025-12-19" << "1. 1. 2025 - 18. 12. 2025";
        QTest::newRow("one day") << "2025-03-30" << "2025-03-31" << "30. 3. 2025 - 30. 3. 2025";
        QTest::newRow("empty") << "2025-07-01" << "2025-07-01" << "Období ještě nezačalo";
        QTest::newRow("reversed") << "2025-07-02" << "2025-07-01" << "Období ještě nezačalo";
    }
    void rangeTitle()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(MonthlyReport::rangeTitle({pragueDay(start), pragueDay(end)}), expected);
    }

    void intervalAndPartialMonth_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("partial");
        // A past month ends at the first day of the next month and is not partial.
        QTest::newRow("past") << "2026-05-01" << "2026-06-01" << false;
        // A running month ends at the start of the day after today, so today's movements are
        // included.
        QTest::newRow("running") << "2026-06-01" << "2026-06-15" << true;
        // A future month has an empty interval; the movement on 2 July is still left out.
        QTest::newRow("future") << "2026-07-01" << "2026-07-01" << false;
    }
    void intervalAndPartialMonth()
    {
        QFETCH(QString, month);
        QFETCH(QString, end);
        QFETCH(bool, partial);
        const MonthlyReport report = monthlyReportMake({movement("1", "-10", "2026-06-14"), movement("2", "-10", "2026-07-02")},
                                          ReserveMonth(pragueDay(month)));
        QCOMPARE(report.interval, (DateInterval{pragueDay(month), pragueDay(end)}));
        QCOMPARE(report.isPartial, partial);
        QCOMPARE(report.generatedAt, monthlyReportNow);
        QCOMPARE(report.month, ReserveMonth(pragueDay(month)));
        if (month == "2026-06-01") // today's movement counts
            QCOMPARE(ids(report.transactions), QStringList{"1"});
        if (month == "2026-07-01") {
            QVERIFY(report.transactions.isEmpty());
            QVERIFY(report.totals.isEmpty());
            QVERIFY(report.categories.isEmpty());
            QVERIFY(!report.hasCoverage);
            QVERIFY(report.coverageMessage.startsWith(QStringLiteral("Neúplná nebo nedoložená historie")));
        }
    }

    // A past month is covered only when the loaded range spans its first through its last day; a
    // running month needs the range to reach today.
    void coverageOfTheMonth_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("covered");
        QTest::newRow("past, whole") << "2026-05-01" << "2026-05-01" << "2026-05-31" << true;
        // A range starting one day late, or ending one day early, fails coverage.
        QTest::newRow("past, a day late") << "2026-05-01" << "2026-05-02" << "2026-05-31" << false;
        QTest::newRow("past, a day early") << "2026-05-01" << "2026-05-01" << "2026-05-30" << false;
        QTest::newRow("running, to today") << "2026-06-01" << "2026-04-01" << "2026-06-14" << true;
        QTest::newRow("running, to yesterday") << "2026-06-01" << "2026-04-01" << "2026-06-13" << false;
    }
    void coverageOfTheMonth()
    {
        QFETCH(QString, month);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, covered);
        const MonthlyReport report =
            monthlyReportMake({}, ReserveMonth(pragueDay(month)), {}, VurDateRange(pragueDay(first), pragueDay(last)));
        QCOMPARE(report.hasCoverage, covered);
        QCOMPARE(report.coverageMessage, covered ? QStringLiteral("Načtený rozsah zahrnuje vybrané dny. Úplnost výpisu ověř ve Vur.")
                                                 : QStringLiteral("Neúplná nebo nedoložená historie pro vybrané dny. "
                                                                  "Součty mohou být nižší než skutečnost."));
    }

    // Movements by date then id as text; NaN nowhere; zero listed but in no category.
    void selectedMovementsAndTheirTotals()
    {
        // A NaN amount must keep the movement out of every list and total.
        VurTransaction nan = movement("5", "-1", "2026-05-03");
        nan.amount = Decimal::nan();
        const MonthlyReport report = monthlyReportMake({movement("9", "-30", "2026-05-02"), movement("10", "-20", "2026-05-02"),
                                           movement("3", "0", "2026-05-01", "EUR"), nan,
                                           toOwnAccount("7", "-2000", "2026-05-04"),
                                           movement("8", "1500", "2026-05-05"), movement("1", "-5", "2026-04-30")});
        // Sorted by date, then id as text: on 2 May "10" comes before "9"; the NaN and April
        // movements are left out.
        QCOMPARE(ids(report.transactions), (QStringList{"3", "10", "9", "7", "8"}));
        QCOMPARE(report.transferIDs, QSet<QString>{"7"});
        // CZK has 1500 of income, 30 + 20 = 50 of expense and the 2000 transfer; EUR gets a zero
        // row from its zero movement.
        const QList<MovementResultsSummary> totals{{QStringLiteral("CZK"), dec("1500"), dec("50"), dec("2000")},
                                                   {QStringLiteral("EUR"), dec("0"), dec("0"), dec("0")}};
        QCOMPARE(report.totals, totals);
        // The transfer and the zero movement are in no category.
        QCOMPARE(report.categories, (QList<Total>{total("CZK", CategoryKind::expense, "", "Nezařazeno", "50", 2),
                                                  total("CZK", CategoryKind::income, "", "Nezařazeno", "1500", 1)}));
    }

    void categoryTotals_data()
    {
        QTest::addColumn<QList<VurTransaction>>("movements");
        QTest::addColumn<QList<Total>>("expected");
        // Each split part counts as one item in its own category; the expected order follows the
        // category id.
        QTest::newRow("three-way split")
            << QList<VurTransaction>{TransactionBuilder("1").amount("-300").date(pragueDay("2026-05-02")).split(threeWay())}
            << QList<Total>{total("CZK", CategoryKind::expense, "food", "Jídlo", "100", 1),
                            total("CZK", CategoryKind::expense, "fun", "Zábava", "50", 1),
                            total("CZK", CategoryKind::expense, "home", "Bydlení", "150", 1)};
        // A positive amount in an expense category is listed as uncategorized income.
        QTest::newRow("income in an expense category")
            << QList<VurTransaction>{TransactionBuilder("1").amount("200").category(QStringLiteral("food")).build()}
            << QList<Total>{total("CZK", CategoryKind::income, "", "Nezařazeno", "200", 1)};
        // A category marked as archived keeps its name in the totals.
        QTest::newRow("archived")
            << QList<VurTransaction>{TransactionBuilder("1").amount("-12.5").category(QStringLiteral("old")).build(),
                                     TransactionBuilder("2").amount("-7.5").category(QStringLiteral("old")).build()}
            << QList<Total>{total("CZK", CategoryKind::expense, "old", "Staré (archiv)", "20", 2)};
        // Totals are kept apart per currency, CZK listed before EUR.
        QTest::newRow("two currencies")
            << QList<VurTransaction>{TransactionBuilder("1").amount("-5").currency("EUR").category(QStringLiteral("food")).build(),
                                     TransactionBuilder("2").amount("-100").category(QStringLiteral("food")).build()}
            << QList<Total>{total("CZK", CategoryKind::expense, "food", "Jídlo", "100", 1),
                            total("EUR", CategoryKind::expense, "food", "Jídlo", "5", 1)};
        // An unknown category id falls to uncategorized, and a zero movement is counted in no
        // category.
        QTest::newRow("unknown id and zero")
            << QList<VurTransaction>{TransactionBuilder("1").amount("-5").category(QStringLiteral("gone")).build(),
                                     TransactionBuilder("2").amount("0").category(QStringLiteral("food")).build(),
                                     TransactionBuilder("3").amount("-1").category(QStringLiteral("food")).build()}
            << QList<Total>{total("CZK", CategoryKind::expense, "food", "Jídlo", "1", 1),
                            total("CZK", CategoryKind::expense, "", "Nezařazeno", "5", 1)};
    }
    void categoryTotals()
    {
        QFETCH(QList<VurTransaction>, movements);
        QFETCH(QList<Total>, expected);
        QCOMPARE(MonthlyReport::categoryTotals(movements, categories()), expected);
    }

    // A second category with the id "food" neither renames the first nor adds an entry, so the map
    // keeps five names.
    void namesOfCategories()
    {
        QList<CategoryValue> list = categories();
        list.append(category("food", "Jiné jídlo", CategoryKind::expense));
        const MonthlyReport report = MonthlyReport::make(monthlyReportMay, {}, {}, list, {}, scope, {}, std::nullopt, std::nullopt, monthlyReportNow);
        QCOMPARE(report.categoryNames.value("food"), QStringLiteral("Jídlo"));
        QCOMPARE(report.categoryNames.value("old"), QStringLiteral("Staré (archiv)"));
        QCOMPARE(report.categoryNames.size(), 5);
    }

    // Payments to the same counterpart as an automatic service are added together; the refund and
    // the transfer with that counterpart are not counted.
    void paidServices()
    {
        const VurTransaction a1 = movement("1", "-199", "2026-05-03");
        VurTransaction a2 = movement("2", "-199", "2026-05-20");
        a2.counterpart = a1.counterpart;
        VurTransaction b = movement("3", "-9.99", "2026-05-04", "EUR");
        b.counterpart = QStringLiteral("Cizí služba");
        VurTransaction c = movement("4", "-50", "2026-05-05");
        c.counterpart = QStringLiteral("Vyloučená");
        VurTransaction refund = movement("5", "199", "2026-05-06");
        refund.counterpart = a1.counterpart;
        VurTransaction transfer = toOwnAccount("6", "-199", "2026-05-07");
        transfer.counterpart = a1.counterpart;
        // The excluded service and the service with no May payment must not appear in the report.
        const QList<SubscriptionEntry> entries{
            serviceOf(a1, SubscriptionDecision::Automatic, QStringLiteral("Obchod")),
            serviceOf(b, SubscriptionDecision::Confirmed, QStringLiteral("Cizí")),
            serviceOf(c, SubscriptionDecision::Excluded),
            serviceOf(movement("9", "-1", "2026-03-01"), SubscriptionDecision::Confirmed)};
        const MonthlyReport report = monthlyReportMake({a1, a2, b, c, refund, transfer}, monthlyReportMay, entries);
        QCOMPARE(report.services.size(), 2);
        // Services are listed in ascending id order.
        QVERIFY(report.services.at(0).id < report.services.at(1).id);
        for (const MonthlyReport::PaidService &service : report.services) {
            if (service.title == QStringLiteral("Obchod")) {
                QCOMPARE(service.count, qint64(2));
                QCOMPARE(service.paid, dec("398"));
                QCOMPARE(service.status, entries.at(0).status());
            } else {
                QCOMPARE(service.title, QStringLiteral("Cizí"));
                QCOMPARE(service.currency, QStringLiteral("EUR"));
                QCOMPARE(service.paid, dec("9.99"));
                QCOMPARE(service.count, qint64(1));
            }
        }
    }

    // The run of 64 letters is replaced by the mask, while the text before it and the trailing
    // "xy" stay.
    void tokenInTheLabelIsMasked()
    {
        const QString token(64, QLatin1Char('a'));
        const MonthlyReport report = monthlyReportMake({}, monthlyReportMay, {}, std::nullopt, QStringLiteral("Účet ") + token + QStringLiteral("xy"));
        QCOMPARE(report.accountLabel, QStringLiteral("Účet ***TOKEN***xy"));
    }
};

QTEST_GUILESS_MAIN(MonthlyReportTest)
#include "tst_monthly_report.moc"
