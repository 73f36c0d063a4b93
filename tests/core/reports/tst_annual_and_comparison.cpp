/*
 * Tests the yearly report, the period comparison and the monthly change insights, all built from
 * the same categories, own IBAN and scope. annual() and compare() fix the company name, a coverage
 * starting in 2020 and the instant used as now, so each test varies only the movements, the month
 * and that instant. Results are turned into "id=previous>current" style strings, so one comparison
 * checks both the order of rows and their amounts.
 */
#include "core/bank/vur_account.h"
#include "core/reports/annual_report.h"
#include "core/reports/monthly_change_insights.h"
#include "core/reports/period_comparison.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/money_format.h"
#include "report_test_data.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

// Mid-June 2026: the current year and June are both still running.
const Instant annualAndComparisonNow = pragueAt(QStringLiteral("2026-06-14 10:00"));
const TransferExclusionSet own({ownIBAN}, std::nullopt);

// Empty optional when the year is out of range, as yearsOutsideTheRangeGiveNoReport checks.
std::optional<AnnualReport> annual(int year, const QList<VurTransaction> &movements,
                                   const QList<SubscriptionEntry> &entries = {}, Instant at = annualAndComparisonNow)
{
    return AnnualReport::make(year, QStringLiteral("Firma"), movements, categories(), entries, scope, own,
                              VurDateRange(pragueDay("2020-01-01"), pragueDay("2026-06-14")), std::nullopt, at);
}

PeriodComparison compare(const QString &month, const QList<VurTransaction> &movements, const QString &at,
                         bool equalDays = true, std::optional<VurDateRange> coverage = std::nullopt)
{
    // Without an explicit coverage, the loaded range ends at `at`, so history is complete for any
    // month from 2020 on.
    return PeriodComparison::make(ReserveMonth(pragueDay(month)), movements, categories(), own,
                                  coverage.value_or(VurDateRange(pragueDay("2020-01-01"), pragueAt(at))), pragueAt(at),
                                  equalDays);
}

VurTransaction inCategory(const QString &id, const char *amount, const QString &day, const QString &categoryID,
                          const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t = movement(id, amount, day, currency);
    t.categoryID = categoryID;
    return t;
}

} // namespace

class AnnualAndComparisonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void yearsOutsideTheRangeGiveNoReport_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("made");
        // 1900 to 2199 are accepted, and a report made for any of them has twelve months.
        QTest::newRow("1899") << 1899 << false;
        QTest::newRow("1900") << 1900 << true;
        QTest::newRow("2199") << 2199 << true;
        QTest::newRow("2200") << 2200 << false;
    }
    void yearsOutsideTheRangeGiveNoReport()
    {
        QFETCH(int, year);
        QFETCH(bool, made);
        const auto report = annual(year, {});
        QCOMPARE(report.has_value(), made);
        if (report)
            QCOMPARE(report->months.size(), 12);
    }

    void theCurrentYearEndsTomorrow()
    {
        // Movement 4 is in 2025 and counts nowhere; movement 2 goes to the own IBAN.
        const auto report = annual(2026, {movement("1", "-10", "2026-03-02"), toOwnAccount("2", "-500", "2026-04-02"),
                                          movement("3", "200", "2026-06-14"), movement("4", "-1", "2025-12-31")});
        QVERIFY(report);
        // Ends at 15 June, the day after now, so the 14 June income falls inside.
        QCOMPARE(report->interval, (DateInterval{pragueDay("2026-01-01"), pragueDay("2026-06-15")}));
        for (int i = 0; i < 12; ++i)
            QCOMPARE(report->months.at(i).month, ReserveMonth(pragueDay("2026-01-01")).shifted(i));
        // July (index 6) starts after the interval ends, so its interval is empty.
        QCOMPARE(report->months.at(6).interval.duration(), 0.0);
        QVERIFY(report->months.at(11).transactions.isEmpty());
        // CZK: 200 in from movement 3, 10 out from movement 1, and 500 of transfer from movement
        // 2.
        const QList<MovementResultsSummary> totals{{QStringLiteral("CZK"), dec("200"), dec("10"), dec("500")}};
        QCOMPARE(report->totals, totals);
        // The own transfer is in no category total.
        qint64 counted = 0;
        for (const auto &total : report->categories)
            counted += total.count;
        // Movements 1 and 3 only.
        QCOMPARE(counted, qint64(2));
        QVERIFY(report->coverageMessage.startsWith(QStringLiteral("Načtený rozsah zahrnuje")));
    }

    void aFutureYearIsEmpty()
    {
        // 2027 starts after now, so the movement dated in 2027 counts in no month.
        const auto report = annual(2027, {movement("1", "-10", "2027-03-02")});
        QVERIFY(report);
        QCOMPARE(report->interval.duration(), 0.0);
        QVERIFY(report->totals.isEmpty());
        QVERIFY(report->categories.isEmpty());
        QVERIFY(report->services.isEmpty());
        for (const MonthlyReport &month : report->months)
            QVERIFY(month.transactions.isEmpty());
    }

    void servicesSummedOverTheYear()
    {
        const VurTransaction march1 = movement("1", "-100", "2025-03-02");
        VurTransaction march2 = movement("2", "-100", "2025-03-20");
        // Copying the counterpart makes these payments of the same service as march1: 100 + 100 +
        // 120 = 320 in 3 payments.
        march2.counterpart = march1.counterpart;
        VurTransaction may = movement("3", "-120", "2025-05-02");
        may.counterpart = march1.counterpart;
        VurTransaction other = movement("4", "-320", "2025-02-02");
        VurTransaction unsure = movement("5", "-999", "2025-02-03");
        SubscriptionEntry first = serviceOf(march1, SubscriptionDecision::Confirmed, "A");
        SubscriptionEntry second = serviceOf(other, SubscriptionDecision::Automatic, "B");
        // An automatic entry with an estimate is counted in the year; other alone pays 320 in one
        // payment.
        second.estimate = SubscriptionCandidate{};
        const SubscriptionEntry third = serviceOf(unsure, SubscriptionDecision::Automatic, "C"); // no estimate
        const auto report = annual(2025, {march1, march2, may, other, unsure}, {first, second, third});
        QVERIFY(report);
        QCOMPARE(report->services.size(), 2);
        const QStringList ids{report->services.at(0).id, report->services.at(1).id};
        // C is left out of the yearly list yet still shows among a month's services.
        QVERIFY(!ids.contains(third.id));
        QVERIFY(std::any_of(report->months.begin(), report->months.end(), [&](const MonthlyReport &m) {
            return std::any_of(m.services.begin(), m.services.end(), [&](const auto &s) { return s.id == third.id; });
        }));
        // Equal yearly sums are ordered by id.
        QVERIFY(report->services.at(0).id < report->services.at(1).id);
        for (const auto &service : report->services) {
            QCOMPARE(service.paid, dec("320"));
            QCOMPARE(service.count, service.id == first.id ? qint64(3) : qint64(1));
        }
    }

    void yearChoices_data()
    {
        QTest::addColumn<QList<VurTransaction>>("movements");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("expected");
        // With no movements, the choices are now's year and the four years before it.
        QTest::newRow("none") << QList<VurTransaction>{} << 2026 << QList<int>{2026, 2025, 2024, 2023, 2022};
        // A year that has movements is added after them.
        QTest::newRow("eight years ago") << QList<VurTransaction>{movement("1", "-1", "2018-05-02")} << 2026
                                         << QList<int>{2026, 2025, 2024, 2023, 2022, 2018};
        // A year after now is not offered, even when it is selected and has a movement.
        QTest::newRow("future selected and dated")
            << QList<VurTransaction>{movement("1", "-1", "2027-05-02")} << 2027 << QList<int>{2026, 2025, 2024, 2023, 2022};
        // A selected year outside the range is not added either.
        QTest::newRow("old selected") << QList<VurTransaction>{} << 1850 << QList<int>{2026, 2025, 2024, 2023, 2022};
    }
    void yearChoices()
    {
        QFETCH(QList<VurTransaction>, movements);
        QFETCH(int, selected);
        QFETCH(QList<int>, expected);
        QCOMPARE(AnnualReport::years(movements, selected, annualAndComparisonNow), expected);
    }

    void intervalsAndExplanation_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("equalDays");
        QTest::addColumn<QString>("currentEnd");
        QTest::addColumn<QString>("previousEnd");
        QTest::addColumn<QString>("explanation");
        // At noon on 15 June, 15 days including today are compared: 1–16 June against 1–16 May,
        // with the end dates excluded.
        QTest::newRow("running, 15th") << "2026-06-01" << "2026-06-15 12:00" << true << "2026-06-16" << "2026-05-16"
                                       << "Rozpracovaný měsíc: porovnáváme prvních 15 dní obou měsíců, včetně dneška, "
                                          "pokud se vejde do předchozího měsíce.";
        // On 31 May, today does not fit in April's 30 days, so both sides take 30 days: 1–31 May
        // and 1 April–1 May, leaving 31 May out. equalDays false does not change a running month.
        QTest::newRow("running, 31 May") << "2026-05-01" << "2026-05-31 12:00" << false << "2026-05-31" << "2026-05-01"
                                         << "Rozpracovaný měsíc: porovnáváme prvních 30 dní obou měsíců, včetně "
                                            "dneška, pokud se vejde do předchozího měsíce. Poslední 1 dny aktuálního "
                                            "měsíce v porovnání nejsou.";
        // On the 1st, only that one day is compared.
        QTest::newRow("running, the 1st") << "2026-06-01" << "2026-06-01 08:00" << true << "2026-06-02" << "2026-05-02"
                                          << "Rozpracovaný měsíc: porovnáváme prvních 1 dní obou měsíců, včetně dneška, "
                                             "pokud se vejde do předchozího měsíce.";
        // A past March against a 29-day February: 1–30 March.
        QTest::newRow("leap March") << "2024-03-01" << "2026-06-14 10:00" << true << "2024-03-30" << "2024-03-01"
                                    << "Porovnáváme prvních 29 dní obou měsíců. Dny navíc v delším měsíci do tohoto "
                                       "srovnání nepatří.";
        // Against a 28-day February: 1–29 March.
        QTest::newRow("March") << "2025-03-01" << "2026-06-14 10:00" << true << "2025-03-29" << "2025-03-01"
                               << "Porovnáváme prvních 28 dní obou měsíců. Dny navíc v delším měsíci do tohoto "
                                  "srovnání nepatří.";
        // Whole calendar months when equalDays is off and the month is over.
        QTest::newRow("whole months") << "2025-03-01" << "2026-06-14 10:00" << false << "2025-04-01" << "2025-03-01"
                                      << "Porovnání celých kalendářních měsíců. Počet dní se může lišit.";
    }
    void intervalsAndExplanation()
    {
        QFETCH(QString, month);
        QFETCH(QString, at);
        QFETCH(bool, equalDays);
        QFETCH(QString, currentEnd);
        QFETCH(QString, previousEnd);
        QFETCH(QString, explanation);
        const PeriodComparison comparison = compare(month, {}, at, equalDays);
        const ReserveMonth chosen(pragueDay(month));
        QCOMPARE(comparison.currentInterval, (DateInterval{chosen.start(), pragueDay(currentEnd)}));
        QCOMPARE(comparison.previousInterval, (DateInterval{chosen.shifted(-1).start(), pragueDay(previousEnd)}));
        QCOMPARE(comparison.explanation, explanation);
    }

    void rowsOfTheComparison()
    {
        VurTransaction sameA = movement("5", "-199", "2026-05-03");
        VurTransaction sameB = movement("6", "-199", "2026-06-03");
        sameA.counterpart = sameB.counterpart = QStringLiteral("Služba");
        sameA.categoryID = sameB.categoryID = QStringLiteral("fun");
        VurTransaction late = movement("10", "-50", "2026-06-14");
        late.counterpart = QStringLiteral("Pozdě");
        // With June running at 9:00 on the 14th, this compares 1–15 June with 1–15 May, end dates
        // excluded.
        const PeriodComparison comparison = compare(
            "2026-06-01",
            {inCategory("1", "-800", "2026-05-02", "food"), inCategory("2", "-300", "2026-06-02", "food"),
             inCategory("3", "-100", "2026-05-04", "home"), inCategory("4", "-400", "2026-06-04", "home"),
             sameA, sameB, inCategory("7", "-10", "2026-06-05", "food", "EUR"), movement("8", "5000", "2026-06-06"),
             toOwnAccount("9", "-7000", "2026-06-07"), late,
             movement("11", "-60", "2026-05-05")},
            "2026-06-14 09:00");
        // The movement dated later today (its day starts before now) still counts; #11 had no pair.
        QStringList order;
        for (const auto &row : comparison.categories)
            order.append(row.id + QLatin1Char('=') + row.previous.toString() + QLatin1Char('>') + row.current.toString());
        // Rows are grouped by currency; within CZK they follow the size of the change (5000, 500,
        // 300, 10 and 0), and the own transfer is in none of them.
        QCOMPARE(order, (QStringList{"CZK|income|uncategorized=0>5000", "CZK|expense|category:food=800>300",
                                     "CZK|expense|category:home=100>400", "CZK|expense|uncategorized=60>50",
                                     "CZK|expense|category:fun=199>199", "EUR|expense|category:food=0>10"}));
        // −500 before +300; the unchanged service has no driver; an income never drives.
        QStringList drivers;
        for (const auto &row : comparison.drivers)
            drivers.append(row.title + QLatin1Char('=') + row.change().toString());
        // One driver per title, largest change first, mixing currencies (Obchod 7 is EUR); a
        // change is current minus previous spending, so a drop is negative.
        QCOMPARE(drivers, (QStringList{"Obchod 1=-800", "Obchod 4=400", "Obchod 2=300", "Obchod 3=-100",
                                       "Obchod 11=-60", "Pozdě=50", "Obchod 7=10"}));
        // The own transfer shows only as the CZK transfer total.
        QCOMPARE(comparison.currentTotals.first().transfers, dec("7000"));
        QVERIFY(comparison.hasCoverage);
    }

    void aMovementAfterNowCountsNowhere()
    {
        VurTransaction later = movement("1", "-10", "2026-06-14");
        // Same day but two hours after now, unlike `late` above, whose date is the start of the
        // day.
        later.date = pragueAt("2026-06-14 12:00");
        const PeriodComparison comparison = compare("2026-06-01", {later}, "2026-06-14 10:00");
        QVERIFY(comparison.currentTotals.isEmpty());
        QVERIFY(comparison.categories.isEmpty());
        QVERIFY(comparison.drivers.isEmpty());
    }

    void totalChangesOfACurrencyOnlyLastMonth()
    {
        const PeriodComparison comparison =
            compare("2026-06-01", {movement("1", "-10", "2026-05-02", "EUR"), movement("2", "20", "2026-06-02")},
                    "2026-06-14 10:00");
        QStringList rows;
        for (const auto &row : comparison.totalChanges())
            rows.append(row.id + QLatin1Char(' ') + row.title + QLatin1Char(' ') + row.previous.toString()
                        + QLatin1Char('>') + row.current.toString());
        // Every currency seen in either month gets an income row and an expense row, with zero on
        // the side that had nothing.
        QCOMPARE(rows, (QStringList{"CZK|income Příjmy celkem 0>20", "CZK|expense Výdaje celkem 0>0",
                                    "EUR|income Příjmy celkem 0>0", "EUR|expense Výdaje celkem 10>0"}));
    }

    void insightReasons_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("coverageStart");
        QTest::addColumn<QString>("reason");
        // July has not begun at 20:00 on 30 June.
        QTest::newRow("not begun") << "2026-07-01" << "2026-06-30 20:00" << "2026-06-20"
                                   << "Vybraný měsíc ještě nezačal.";
        // Coverage from 10 April misses the start of April, the month that May is compared with.
        QTest::newRow("history short") << "2026-05-01" << "2026-06-14 10:00" << "2026-04-10"
                                       << "Chybí historie pro část srovnání. Načti oba měsíce v Nastavení → "
                                          "Synchronizace; pak zobrazím vysvětlení změn.";
        // A zero amount is neither income nor expense.
        QTest::newRow("no money") << "2026-05-01" << "2026-06-14 10:00" << "2026-01-01"
                                  << "V porovnávaných dnech nejsou uložené příjmy ani výdaje.";
    }
    void insightReasons()
    {
        QFETCH(QString, month);
        QFETCH(QString, at);
        QFETCH(QString, coverageStart);
        QFETCH(QString, reason);
        // Two real expenses in the short-history case, so only the coverage can explain the
        // refusal.
        const QList<VurTransaction> movements =
            reason.startsWith(QStringLiteral("Chybí")) ? QList<VurTransaction>{movement("1", "-5", "2026-04-20"),
                                                                              movement("2", "-5", "2026-05-20")}
                                                       : QList<VurTransaction>{movement("3", "0", "2026-05-20")};
        const auto insights = MonthlyChangeInsights::make(ReserveMonth(pragueDay(month)), movements, categories(), own,
                                                          VurDateRange(pragueDay(coverageStart), pragueAt(at)),
                                                          pragueAt(at));
        QCOMPARE(insights.unavailableReason, std::optional<QString>(reason));
        QVERIFY(insights.insights.isEmpty());
    }

    void insightsAndTheirContributions()
    {
        QList<VurTransaction> movements;
        int id = 0;
        // Each call takes the next id, so ids run 1, 2, 3 in the order of the calls.
        const auto add = [&](const char *amount, const QString &day, const QString &category, const QString &currency) {
            movements.append(inCategory(QString::number(++id), amount, day, category, currency));
        };
        // CZK expenses: food +900, home +400, fun +100, old +50, a new "x" category −300 (uncategorised).
        for (const auto &[category, before, after] :
             std::initializer_list<std::tuple<QString, const char *, const char *>>{
                 {"food", "-100", "-1000"}, {"home", "-100", "-500"}, {"fun", "-100", "-200"},
                 {"old", "-100", "-150"}, {"none", "-400", "-100"}}) {
            // April is the earlier month; May is the month the insights are made for.
            add(before, "2026-04-05", category, "CZK");
            add(after, "2026-05-05", category, "CZK");
        }
        // EUR income drops from 300 to 100.
        add("300", "2026-04-06", "salary", "EUR");
        add("100", "2026-05-06", "salary", "EUR");
        // USD spending moves from food to fun with the same total.
        add("-20", "2026-04-07", "food", "USD");
        add("-20", "2026-05-07", "fun", "USD");
        const auto result = MonthlyChangeInsights::make(ReserveMonth(pragueDay("2026-05-01")), movements, categories(),
                                                        own, VurDateRange(pragueDay("2026-01-01"), pragueDay("2026-06-14")),
                                                        annualAndComparisonNow);
        QVERIFY(!result.unavailableReason);
        QStringList ids;
        for (const auto &insight : result.insights)
            ids.append(insight.id());
        // No CZK or USD income on either side: only their expense insights.
        QCOMPARE(ids, (QStringList{"CZK|expense", "EUR|income", "USD|expense"}));
        const auto &czk = result.insights.at(0);
        QStringList contributions;
        for (const auto &row : czk.contributions)
            contributions.append(row.change().toString());
        // Totals go from 800 before to 1950 after, so +1150; only 900, 400 and 100 are listed, not
        // the +50 of "old" or the −300 of the uncategorised rows.
        QCOMPARE(contributions, (QStringList{"900", "400", "100"}));
        QCOMPARE(czk.sentence(), "Výdaje v CZK vzrostly o " + formatMoney(dec("1150"), "CZK") + ".");
        QCOMPARE(result.insights.at(1).sentence(), "Příjmy v EUR klesly o " + formatMoney(dec("200"), "EUR") + ".");
        // An unchanged total gives this sentence and no contributions, even though the category
        // changed.
        QCOMPARE(result.insights.at(2).sentence(), QStringLiteral("Výdaje v USD se v porovnávaných dnech nezměnily."));
        QVERIFY(result.insights.at(2).contributions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(AnnualAndComparisonTest)
#include "tst_annual_and_comparison.moc"
