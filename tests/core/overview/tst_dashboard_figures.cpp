/*
 * Tests the overview dashboard figures: Prague calendar periods and their labels, income, expense
 * and transfer totals, and the bucketed cash-flow series. It also covers a period's rows and
 * category rings, the fixed demo data, stored card layouts and the grouping of cards into rows.
 * Movements are built with TransactionBuilder at Prague wall-clock times. Transfers are recognised
 * through a TransferExclusionSet naming the savings IBAN, and CashflowSeries also treats the
 * synced account built here as own. The expected intervals are half-open: a movement at the start
 * instant counts and one at the end instant does not.
 */
#include "core/bank/vur_account.h"
#include "core/overview/cashflow_series.h"
#include "core/overview/demo_dashboard_data.h"
#include "core/overview/overview_figures.h"
#include "core/overview/overview_layout.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/memory_settings_store.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace zorvik;
using P = DashboardPeriod;
using C = OverviewCard;

namespace {

// The synced account's number and bank code reappear as contra account in the self-transfer cases
// below; only the currency varies.
VurAccount syncedAccount(const QString &currency = QStringLiteral("CZK"))
{
    VurAccount account;
    account.accountID = QStringLiteral("2345678901");
    account.bankID = QStringLiteral("2010");
    account.currency = currency;
    return account;
}

// The IBAN of the user's other own account, 19-2000145399/0800.
const QString savingsIban = QStringLiteral("CZ6508000000192000145399");

// Exclusion set holding only the savings IBAN and no synced account.
TransferExclusionSet otherOwnAccount()
{
    return TransferExclusionSet({savingsIban}, std::nullopt);
}

// Amount is a decimal string and the time a Prague wall-clock text read by pragueAt.
VurTransaction movement(const char *amount, const QString &when, const QString &currency = QStringLiteral("CZK"))
{
    return TransactionBuilder().amount(amount).date(pragueAt(when)).currency(currency);
}

// Sets the counterpart account number and bank code, which is how a transfer to an own account is
// recognised.
VurTransaction toAccount(const char *amount, const QString &when, const QString &number, const QString &bank,
                         const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t = movement(amount, when, currency);
    t.contraAccount = number;
    t.contraBankCode = bank;
    return t;
}

// Half-even rounding to two places, so demo quotients compare as fixed strings.
QString twoDecimals(const Decimal &value)
{
    return value.rounded(2, RoundingMode::HalfEven).toString();
}

// Adds every field over all buckets, to compare with the series' own totals.
DashboardTotals sumOfBuckets(const CashflowSeries &series)
{
    DashboardTotals sum;
    for (const CashflowBucket &bucket : series.buckets) {
        sum.income += bucket.totals.income;
        sum.expenses += bucket.totals.expenses;
        sum.movementCount += bucket.totals.movementCount;
        sum.excludedCurrencyCount += bucket.totals.excludedCurrencyCount;
        sum.transferIn += bucket.totals.transferIn;
        sum.transferOut += bucket.totals.transferOut;
        sum.transferCount += bucket.totals.transferCount;
    }
    return sum;
}

// Demo data applied to a series with no account and no movements.
CashflowSeries demoSeries(P period, const QString &now)
{
    return DemoDashboardData::cashflow(CashflowSeries::make(std::nullopt, {}, period, pragueAt(now), {}));
}

} // namespace

class DashboardFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a now and a period with the expected Prague start day, the exclusive end day
    // and the range text, which names the last included day rather than the end.
    void periodIntervalsAndRangeTexts_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("range");
        const auto row = [](const char *name, const char *now, P period, const char *start, const char *end,
                            const QString &range) {
            QTest::newRow(name) << QString::fromLatin1(now) << int(period) << QString::fromLatin1(start)
                                << QString::fromLatin1(end) << range;
        };
        // 9 March 2026 is a Monday, so weeks run Monday to Sunday.
        row("week", "2026-03-11 10:00", P::Week, "2026-03-09", "2026-03-16", QStringLiteral("9. 3. 2026 – 15. 3. 2026"));
        row("month", "2026-03-11 10:00", P::Month, "2026-03-01", "2026-04-01", QStringLiteral("1. 3. 2026 – 31. 3. 2026"));
        row("quarter", "2026-03-11 10:00", P::Quarter, "2026-01-01", "2026-04-01",
            QStringLiteral("1. 1. 2026 – 31. 3. 2026"));
        // Year means the twelve months ending with the current one, so March 2026 gives April 2025
        // to March 2026, shown as month names.
        row("year is twelve months", "2026-03-11 10:00", P::Year, "2025-04-01", "2026-04-01",
            QStringLiteral("duben 2025 – březen 2026"));
        row("week over new year", "2026-01-01 12:00", P::Week, "2025-12-29", "2026-01-05",
            QStringLiteral("29. 12. 2025 – 4. 1. 2026"));
        row("year from february", "2026-01-01 12:00", P::Year, "2025-02-01", "2026-02-01",
            QStringLiteral("únor 2025 – leden 2026"));
        // An instant exactly at the start of a month already belongs to it.
        row("first instant of april", "2026-04-01 00:00", P::Month, "2026-04-01", "2026-05-01",
            QStringLiteral("1. 4. 2026 – 30. 4. 2026"));
        // 23:59 on 31 March still falls in the first quarter.
        row("last instant of march", "2026-03-31 23:59", P::Quarter, "2026-01-01", "2026-04-01",
            QStringLiteral("1. 1. 2026 – 31. 3. 2026"));
        row("quarter in december", "2026-12-15 08:00", P::Quarter, "2026-10-01", "2027-01-01",
            QStringLiteral("1. 10. 2026 – 31. 12. 2026"));
        // In December that twelve-month window coincides with the calendar year.
        row("year in december", "2026-12-15 08:00", P::Year, "2026-01-01", "2027-01-01",
            QStringLiteral("leden 2026 – prosinec 2026"));
    }

    void periodIntervalsAndRangeTexts()
    {
        QFETCH(QString, now);
        QFETCH(int, period);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, range);
        const DateInterval interval = dashboardPeriodInterval(P(period), pragueAt(now));
        // The start is the Prague midnight of the expected day, checked by day key and by instant.
        QCOMPARE(PragueCalendar::dayKey(interval.start), start);
        QCOMPARE(interval.start, pragueDay(start));
        QCOMPARE(interval.end, pragueDay(end));
        QCOMPARE(dashboardPeriodRangeLabel(P(period), pragueAt(now)), range);
    }

    void pragueNowDecidesThePeriodWhateverTheMachineZone()
    {
        // 31 March 23:30 UTC is already 1 April in Prague.
        const Instant now = Instant::fromDateTime(QDateTime(QDate(2026, 3, 31), QTime(23, 30), QTimeZone::utc()));
        QCOMPARE(dashboardPeriodInterval(P::Month, now).start, pragueDay(QStringLiteral("2026-04-01")));
        QCOMPARE(dashboardPeriodInterval(P::Quarter, now).end, pragueDay(QStringLiteral("2026-07-01")));
    }

    void weeksOverDaylightSavingChanges()
    {
        const DateInterval spring = dashboardPeriodInterval(P::Week, pragueAt(QStringLiteral("2026-03-25 12:00")));
        // The spring week loses an hour to the clock change on 29 March, giving 167 hours; the
        // autumn week gains one on 25 October, giving 169.
        QCOMPARE(spring.duration(), 167 * 3600.0);
        QCOMPARE(spring.start, pragueDay(QStringLiteral("2026-03-23")));
        const DateInterval autumn = dashboardPeriodInterval(P::Week, pragueAt(QStringLiteral("2026-10-21 12:00")));
        QCOMPARE(autumn.duration(), 169 * 3600.0);
        QCOMPARE(autumn.end, pragueDay(QStringLiteral("2026-10-26")));
    }

    void totalsSortEachMovement()
    {
        const DateInterval march{pragueDay(QStringLiteral("2026-03-01")), pragueDay(QStringLiteral("2026-04-01"))};
        const QString own = QStringLiteral("19-2000145399");
        const QString bank = QStringLiteral("0800");
        const QList<VurTransaction> movements{
            movement("1000", QStringLiteral("2026-03-01 00:00")),  // at the start: counted
            movement("-250", QStringLiteral("2026-03-15 10:00")),
            movement("0", QStringLiteral("2026-03-16 10:00")),     // counts, adds to no sum
            movement("999", QStringLiteral("2026-04-01 00:00")),   // at the end: outside
            TransactionBuilder().amount(Decimal::nan()).date(pragueAt(QStringLiteral("2026-03-10 10:00"))),
            TransactionBuilder()
                .amount(Decimal::nan())
                .currency(QStringLiteral("EUR"))
                .date(pragueAt(QStringLiteral("2026-03-10 10:00"))),
            movement("-40", QStringLiteral("2026-03-12 10:00"), QStringLiteral("EUR")),
            movement("-40", QStringLiteral("2026-03-12 10:00"), QStringLiteral("czk")), // case-sensitive
            toAccount("-5000", QStringLiteral("2026-03-20 10:00"), own, bank),
            toAccount("3000", QStringLiteral("2026-03-21 10:00"), own, bank),
            toAccount("0", QStringLiteral("2026-03-21 11:00"), own, bank),
            toAccount("-70", QStringLiteral("2026-03-22 10:00"), own, bank, QStringLiteral("EUR")),
            toAccount("-80", QStringLiteral("2026-03-22 10:00"), QStringLiteral("kdosi"), bank), // no number
        };
        // Worked totals: income 1000 is the one positive CZK movement; expenses 330 are 250 plus
        // the 80 sent to an account that is not the listed one; the four counted movements are
        // 1000, -250, 0 and -80; the three transfers are -5000, 3000 and 0 to the listed account.
        const DashboardTotals totals = DashboardTotals::make(movements, QStringLiteral("CZK"), march, otherOwnAccount());
        QCOMPARE(totals.income, Decimal::fromInt(1000));
        QCOMPARE(totals.expenses, Decimal::fromInt(330));
        QCOMPARE(totals.movementCount, 4);
        QCOMPARE(totals.excludedCurrencyCount, 3);
        QCOMPARE(totals.transferIn, Decimal::fromInt(3000));
        QCOMPARE(totals.transferOut, Decimal::fromInt(5000));
        QCOMPARE(totals.transferCount, 3);

        // Without exclusions nothing is a transfer.
        const DashboardTotals plain = DashboardTotals::make(movements, QStringLiteral("CZK"), march, {});
        QCOMPARE(plain.transferCount, 0);
        QCOMPARE(plain.movementCount, 7);
        QCOMPARE(plain.expenses, Decimal::fromInt(5330));
    }

    void seriesBucketsFollowThePragueCalendar()
    {
        const CashflowSeries february =
            CashflowSeries::make(syncedAccount(), {}, P::Month, pragueAt(QStringLiteral("2026-02-10 09:00")), {});
        // One bucket per Prague day of February 2026, labelled by day number.
        QCOMPARE(february.buckets.size(), 28);
        QCOMPARE(february.buckets.first().label, QStringLiteral("1."));
        QCOMPARE(february.buckets.last().label, QStringLiteral("28."));
        QCOMPARE(february.buckets.first().title, QStringLiteral("1. února 2026"));
        // The subtitle is the range text followed by the series currency.
        QCOMPARE(february.subtitle(), QStringLiteral("1. 2. 2026 – 28. 2. 2026 · CZK"));

        const CashflowSeries year =
            CashflowSeries::make(syncedAccount(), {}, P::Year, pragueAt(QStringLiteral("2026-03-11 10:00")), {});
        // The year period has one bucket per month; the first starts at the interval start and the
        // last ends at its end.
        QCOMPARE(year.buckets.size(), 12);
        QCOMPARE(year.buckets.first().title, QStringLiteral("duben 2025"));
        QCOMPARE(year.buckets.first().label, QStringLiteral("dub"));
        QCOMPARE(year.buckets.last().title, QStringLiteral("březen 2026"));
        QCOMPARE(year.buckets.first().start, year.interval.start);
        QCOMPARE(year.buckets.last().end, year.interval.end);

        const CashflowSeries march =
            CashflowSeries::make(syncedAccount(), {}, P::Month, pragueAt(QStringLiteral("2026-03-11 10:00")), {});
        // Index 28 is 29 March, the day the clocks go forward, so this bucket lasts 23 hours.
        const CashflowBucket &changeDay = march.buckets[28];
        QCOMPARE(changeDay.label, QStringLiteral("29."));
        QCOMPARE(changeDay.end.secondsSince(changeDay.start), 23 * 3600.0);
        QCOMPARE(changeDay.start, pragueDay(QStringLiteral("2026-03-29")));
        // Buckets are contiguous: each starts where the previous one ends.
        for (qsizetype i = 1; i < march.buckets.size(); ++i)
            QCOMPARE(march.buckets[i].start, march.buckets[i - 1].end);
    }

    void seriesModeAndOwnAccount()
    {
        const Instant now = pragueAt(QStringLiteral("2026-03-11 10:00"));
        const VurTransaction income = movement("100", QStringLiteral("2026-03-02 10:00"));
        // No account: demo, CZK, totals still computed.
        const CashflowSeries none = CashflowSeries::make(std::nullopt, {income}, P::Month, now, {});
        QCOMPARE(none.mode, DashboardDataMode::Demo);
        QCOMPARE(none.currency, QStringLiteral("CZK"));
        QCOMPARE(none.totals.income, Decimal::fromInt(100));

        // An account plus one movement in its currency within the period makes the series live.
        QCOMPARE(CashflowSeries::make(syncedAccount(), {income}, P::Month, now, {}).mode, DashboardDataMode::Live);
        const VurTransaction zero = movement("0", QStringLiteral("2026-03-02 10:00"));
        // Even a zero amount counts toward live mode.
        QCOMPARE(CashflowSeries::make(syncedAccount(), {zero}, P::Month, now, {}).mode, DashboardDataMode::Live);
        const VurTransaction euro = movement("100", QStringLiteral("2026-03-02 10:00"), QStringLiteral("EUR"));
        // A movement in another currency on its own leaves the series in demo mode.
        QCOMPARE(CashflowSeries::make(syncedAccount(), {euro}, P::Month, now, {}).mode, DashboardDataMode::Demo);

        // A movement to the synced account itself is a transfer even with an empty set, and
        // alone it makes the series live.
        const VurTransaction self = toAccount("-500", QStringLiteral("2026-03-03 10:00"), QStringLiteral("2345678901"),
                                              QStringLiteral("2010"));
        const TransferExclusionSet given = otherOwnAccount();
        const CashflowSeries series = CashflowSeries::make(syncedAccount(), {self}, P::Month, now, given);
        QCOMPARE(series.totals.transferCount, 1);
        QCOMPARE(series.totals.transferOut, Decimal::fromInt(500));
        QCOMPARE(series.mode, DashboardDataMode::Live);
        // The passed set still equals a fresh one afterwards, so the synced account is not added
        // to the caller's set.
        QCOMPARE(given, otherOwnAccount());
    }

    void seriesEqualsAPlainComputationPerBucket_data()
    {
        QTest::addColumn<int>("period");
        // One row per dashboard period, named by its raw value.
        for (P period : allDashboardPeriods())
            QTest::newRow(qPrintable(dashboardPeriodRawValue(period))) << int(period);
    }

    void seriesEqualsAPlainComputationPerBucket()
    {
        QFETCH(int, period);
        // Two years around now, with foreign currencies, NaNs and transfers both ways.
        QRandomGenerator random(44);
        const Instant from = pragueDay(QStringLiteral("2025-03-01"));
        QList<VurTransaction> movements;
        for (int i = 0; i < 3000; ++i) {
            // bounded(-50000, 50000) yields -50000 to 49999, so amounts range from -500.00 to
            // 499.99, spread over two years of seconds from 1 March 2025.
            VurTransaction t = TransactionBuilder(QString::number(i))
                                   .amount(QString::number(int(random.bounded(-50000, 50000)) / 100.0, 'f', 2))
                                   .date(from.addingSeconds(random.bounded(2 * 365 * 86400)));
            // About one in ten each becomes EUR, NaN, a transfer to the savings account or a
            // transfer to the synced account; the rest stay plain CZK.
            switch (random.bounded(10)) {
            case 0: t.currency = QStringLiteral("EUR"); break;
            case 1: t.amount = Decimal::nan(); break;
            case 2: t.contraAccount = QStringLiteral("19-2000145399"); t.contraBankCode = QStringLiteral("0800"); break;
            case 3: t.contraAccount = QStringLiteral("2345678901"); t.contraBankCode = QStringLiteral("2010"); break;
            default: break;
            }
            movements.append(t);
        }
        // Now falls on the 23-hour day of March 2026.
        const Instant now = pragueAt(QStringLiteral("2026-03-29 12:00"));
        const CashflowSeries series = CashflowSeries::make(syncedAccount(), movements, P(period), now, otherOwnAccount());
        // The plain rule: each bucket on its own over the whole list, both own accounts listed.
        const TransferExclusionSet both({savingsIban}, syncedAccount());
        // The set built with the synced account lists two identities: the IBAN and the account.
        QCOMPARE(both.identities().size(), 2);
        for (const CashflowBucket &bucket : series.buckets) {
            const DashboardTotals expected = DashboardTotals::make(
                movements, QStringLiteral("CZK"), {bucket.start, bucket.end}, both);
            QCOMPARE(bucket.totals, expected);
        }
        // The series total matches a plain computation over the whole interval and the sum of the
        // buckets, so no bucket drops or double-counts a movement.
        QCOMPARE(series.totals, DashboardTotals::make(movements, QStringLiteral("CZK"), series.interval,
                                                      both));
        QCOMPARE(sumOfBuckets(series), series.totals);
        // Confirms the random data really contained transfers and foreign currency.
        QVERIFY(series.totals.transferCount > 0);
        QVERIFY(series.totals.excludedCurrencyCount > 0);
    }

    void financialRowsOfAPeriod()
    {
        const DateInterval march{pragueDay(QStringLiteral("2026-03-01")), pragueDay(QStringLiteral("2026-04-01"))};
        const QList<VurTransaction> movements{
            movement("-10", QStringLiteral("2026-02-28 23:59")),
            movement("-20", QStringLiteral("2026-03-01 00:00")),
            toAccount("-30", QStringLiteral("2026-03-02 10:00"), QStringLiteral("19-2000145399"), QStringLiteral("0800")),
            movement("40", QStringLiteral("2026-03-31 23:59"), QStringLiteral("EUR")),
            movement("-50", QStringLiteral("2026-04-01 00:00")),
        };
        // Rows are the period's non-transfer movements, foreign currency included: the -20 at the
        // start and the 40 EUR at 23:59 on 31 March; the -10 before, the -30 transfer and the -50
        // at the end are left out.
        const QList<VurTransaction> rows = overviewFinancialRows(movements, march, otherOwnAccount());
        QCOMPARE(rows, (QList<VurTransaction>{movements[1], movements[3]}));
    }

    // The rings count the period's own money: transfers never, other currencies only as
    // a count, and without any categorised movement one "Nezařazeno" slice holds it all.
    void periodFiguresAndCategoryRings()
    {
        const QList<CategoryValue> categories{{QStringLiteral("food"), QStringLiteral("Jídlo"), CategoryKind::expense},
                                              {QStringLiteral("pay"), QStringLiteral("Mzda"), CategoryKind::income}};
        OverviewInputs inputs;
        inputs.account = syncedAccount();
        inputs.categories = categories;
        inputs.transferAccounts = {savingsIban};
        inputs.period = P::Month;
        inputs.now = pragueAt(QStringLiteral("2026-03-15 12:00"));
        inputs.transactions = {
            movement("-100", QStringLiteral("2026-03-02 10:00")),
            movement("-50.5", QStringLiteral("2026-03-03 10:00")),
            movement("-7", QStringLiteral("2026-03-04 10:00"), QStringLiteral("EUR")),
            toAccount("-1000", QStringLiteral("2026-03-05 10:00"), QStringLiteral("19-2000145399"),
                      QStringLiteral("0800")),
            movement("-999", QStringLiteral("2026-02-27 10:00")),
            TransactionBuilder().amount("2000").date(pragueAt(QStringLiteral("2026-03-06 10:00"))).category(
                QStringLiteral("pay")),
        };
        const OverviewFigures figures = OverviewFigures::make(inputs);
        QVERIFY(!figures.isDemo());
        // In live mode the cashflow series equals the history series.
        QCOMPARE(figures.cashflow, figures.history);

        QVERIFY(figures.expenses);
        // 150.5 is 100 plus 50.5; the EUR expense, the transfer and the February movement add
        // nothing to it.
        QCOMPARE(figures.expenses->total, *Decimal::parse(u"150.5"));
        QCOMPARE(figures.expenses->slices.size(), 1);
        QCOMPARE(figures.expenses->slices[0].id, CategoryBreakdown::uncategorizedID);
        QCOMPARE(figures.expenses->slices[0].title, QStringLiteral("Nezařazeno"));
        // The uncategorised slice uses colour index -1 and counts both uncategorised CZK expenses.
        QCOMPARE(figures.expenses->slices[0].colorIndex, -1);
        QCOMPARE(figures.expenses->uncategorizedCount, 2);
        // The EUR expense shows only in this count.
        QCOMPARE(figures.expenses->excludedCurrencyCount, 1);
        QCOMPARE(figures.expenses->currency, QStringLiteral("CZK"));

        QVERIFY(figures.income);
        QCOMPARE(figures.income->total, Decimal::fromInt(2000));
        // The income slice is the pay category that the 2000 carries.
        QCOMPARE(figures.income->slices[0].id, QStringLiteral("pay"));

        // A period without an expense: total zero, no slice.
        const QList<VurTransaction> incomeOnly{inputs.transactions.last()};
        const CategoryBreakdown none = overviewCategoryBreakdown(incomeOnly, categories, CategoryKind::expense,
                                                                 QStringLiteral("CZK"), figures.history.interval);
        QVERIFY(none.total.isZero());
        QVERIFY(none.slices.isEmpty());

        // Nothing stored in the period: demo figures and no stored rings.
        inputs.now = pragueAt(QStringLiteral("2026-07-15 12:00"));
        const OverviewFigures demo = OverviewFigures::make(inputs);
        QVERIFY(demo.isDemo());
        QVERIFY(!demo.expenses && !demo.income);
        QCOMPARE(demo.cashflow.currency, QStringLiteral("CZK"));
        // Demo cashflow equals the demo data applied to the history series.
        QCOMPARE(demo.cashflow, DemoDashboardData::cashflow(demo.history));
    }

    void demoSeriesFigures_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<QString>("firstIncome");
        QTest::addColumn<QString>("firstExpenses");
        QTest::addColumn<int>("income");
        QTest::addColumn<int>("expenses");
        // Columns: bucket count, the first bucket's income and expenses to two decimals, and whole
        // totals for the period.
        QTest::newRow("week") << int(P::Week) << 7 << "1738.04" << "776.5" << 21600 << 7900;
        // March 2026 has 31 days, hence 31 daily buckets; the week has 7, the quarter 3 months and
        // the year 12.
        QTest::newRow("march") << int(P::Month) << 31 << "1106.04" << "556.7" << 86400 << 31750;
        QTest::newRow("quarter") << int(P::Quarter) << 3 << "66229.01" << "23370.28" << 241000 << 82050;
        QTest::newRow("year") << int(P::Year) << 12 << "21044.65" << "10862.44" << 691200 << 254500;
    }

    void demoSeriesFigures()
    {
        QFETCH(int, period);
        QFETCH(int, buckets);
        QFETCH(QString, firstIncome);
        QFETCH(QString, firstExpenses);
        QFETCH(int, income);
        QFETCH(int, expenses);
        const CashflowSeries demo = demoSeries(P(period), QStringLiteral("2026-03-11 10:00"));
        QCOMPARE(demo.buckets.size(), buckets);
        QCOMPARE(demo.currency, QStringLiteral("CZK"));
        QCOMPARE(demo.totals.income, Decimal::fromInt(income));
        QCOMPARE(demo.totals.expenses, Decimal::fromInt(expenses));
        QCOMPARE(twoDecimals(demo.buckets.first().totals.income), firstIncome);
        QCOMPARE(twoDecimals(demo.buckets.first().totals.expenses), firstExpenses);
        // The bars add up to the period's figures, up to the last bits of the quotients.
        const DashboardTotals sum = sumOfBuckets(demo);
        QCOMPARE(twoDecimals(sum.income), QString::number(income));
        QCOMPARE(twoDecimals(sum.expenses), QString::number(expenses));
        // Demo figures carry no movement, transfer or excluded-currency counts.
        QCOMPARE(sum.movementCount + sum.transferCount + sum.excludedCurrencyCount, 0);
        QCOMPARE(demo.totals.movementCount, 0);
    }

    void demoQuarterBuckets()
    {
        const CashflowSeries quarter = demoSeries(P::Quarter, QStringLiteral("2026-03-11 10:00"));
        QStringList incomes;
        QStringList expenses;
        for (const CashflowBucket &bucket : quarter.buckets) {
            incomes << twoDecimals(bucket.totals.income);
            expenses << twoDecimals(bucket.totals.expenses);
        }
        // Fixed per-month demo values for the first quarter of 2026.
        QCOMPARE(incomes, (QStringList{"66229.01", "88305.34", "86465.65"}));
        QCOMPARE(expenses, (QStringList{"23370.28", "31245.05", "27434.67"}));
        // The bars keep the real months.
        QCOMPARE(quarter.buckets.first().title, QStringLiteral("leden 2026"));
    }

    void demoLeavesLiveSeriesAndConvertsCurrency()
    {
        const Instant now = pragueAt(QStringLiteral("2026-03-11 10:00"));
        const CashflowSeries live = CashflowSeries::make(syncedAccount(QStringLiteral("EUR")),
                                                         {movement("5", QStringLiteral("2026-03-02 10:00"),
                                                                   QStringLiteral("EUR"))},
                                                         P::Month, now, {});
        QCOMPARE(live.mode, DashboardDataMode::Live);
        // A live series comes back unchanged.
        QCOMPARE(DemoDashboardData::cashflow(live), live);
        const CashflowSeries empty = CashflowSeries::make(syncedAccount(QStringLiteral("EUR")), {}, P::Month, now, {});
        // An empty series of a EUR account becomes demo figures in CZK.
        QCOMPARE(DemoDashboardData::cashflow(empty).currency, QStringLiteral("CZK"));
        CashflowSeries bare = empty;
        bare.buckets.clear();
        const CashflowSeries demoBare = DemoDashboardData::cashflow(bare);
        QVERIFY(demoBare.buckets.isEmpty());
        // With no buckets the demo totals remain, here the month income of 86400 seen in the march
        // demo row.
        QCOMPARE(demoBare.totals.income, Decimal::fromInt(86400));
    }

    void crownsUseTheCzechGrouping()
    {
        // Thousands are grouped with a no-break space (U+00A0) before the Kč suffix; zero needs no
        // grouping.
        QCOMPARE(DemoDashboardData::crowns(7900), QStringLiteral("7\u00a0900 Kč"));
        QCOMPARE(DemoDashboardData::crowns(31750), QStringLiteral("31\u00a0750 Kč"));
        QCOMPARE(DemoDashboardData::crowns(0), QStringLiteral("0 Kč"));
    }

    void storedLayouts_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<C>>("order");
        QTest::addColumn<QList<C>>("hidden");
        QTest::addColumn<int>("period");
        const QList<C> catalogue = allOverviewCards();
        QTest::newRow("nothing stored") << QByteArray() << catalogue << QList<C>{} << int(P::Month);
        // Duplicates keep their first place, cards absent from the order are appended, and hidden
        // cards and period are taken as stored.
        QTest::newRow("duplicates and missing cards")
            << QByteArray(R"({"order":["income","balance","income"],"hidden":["totals"],"defaultPeriod":"year"})")
            << QList<C>{C::Income, C::Balance, C::Totals, C::MonthlyChanges, C::Cashflow, C::Attention, C::Budgets,
                        C::Expenses, C::Reserve, C::Currencies}
            << QList<C>{C::Totals} << int(P::Year);
        // One unknown card name discards the whole stored layout, its week period included, for
        // the defaults: catalogue order, nothing hidden, month.
        QTest::newRow("unknown card")
            << QByteArray(R"({"order":["balance","chart"],"hidden":[],"defaultPeriod":"week"})") << catalogue
            << QList<C>{} << int(P::Month);
        // A layout without a hidden key is discarded in the same way.
        QTest::newRow("hidden missing")
            << QByteArray(R"({"order":["income"],"defaultPeriod":"week"})") << catalogue << QList<C>{} << int(P::Month);
        // Period values are matched case-sensitively.
        QTest::newRow("period in capitals")
            << QByteArray(R"({"order":[],"hidden":[],"defaultPeriod":"Week"})") << catalogue << QList<C>{}
            << int(P::Month);
        QTest::newRow("wrong type inside")
            << QByteArray(R"({"order":[1],"hidden":[],"defaultPeriod":"week"})") << catalogue << QList<C>{}
            << int(P::Month);
        QTest::newRow("not json") << QByteArray("{order") << catalogue << QList<C>{} << int(P::Month);
        // Key order and extra keys do not matter; an empty order means the full catalogue, and a
        // hidden card listed twice counts once.
        QTest::newRow("empty order, extra key, other key order")
            << QByteArray(R"({"defaultPeriod":"quarter","x":1,"hidden":["budgets","budgets"],"order":[]})")
            << catalogue << QList<C>{C::Budgets} << int(P::Quarter);
    }

    void storedLayouts()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<C>, order);
        QFETCH(QList<C>, hidden);
        QFETCH(int, period);
        MemorySettingsStore defaults;
        // A null array stands for nothing stored under the key.
        if (!stored.isNull())
            QVERIFY(defaults.setBytes(OverviewPreferences::layoutKey, stored));
        const OverviewPreferences preferences(defaults);
        QCOMPARE(preferences.configuration().order, order);
        QCOMPARE(preferences.configuration().hidden, QSet<C>(hidden.begin(), hidden.end()));
        QCOMPARE(preferences.configuration().defaultPeriod, P(period));
        // Loading never writes.
        QCOMPARE(defaults.bytes(OverviewPreferences::layoutKey).value, stored);
    }

    void layoutStoredAsTextIsIgnored()
    {
        MemorySettingsStore defaults;
        const QString text = QStringLiteral(R"({"order":["income"],"hidden":[],"defaultPeriod":"year"})");
        // The same JSON stored as text instead of bytes is not read, so the defaults result.
        QVERIFY(defaults.setText(OverviewPreferences::layoutKey, text));
        QCOMPARE(OverviewPreferences(defaults).configuration(), OverviewConfiguration{});
    }

    void savingNormalisesStoresAndPublishesChangesOnly()
    {
        MemorySettingsStore defaults;
        OverviewPreferences preferences(defaults);
        QSignalSpy changed(&preferences, &OverviewPreferences::configurationChanged);
        OverviewConfiguration layout;
        layout.order = {C::Income, C::Income, C::Balance};
        layout.hidden = {C::Totals};
        layout.defaultPeriod = P::Year;
        // Saving normalises the order, stores compact JSON listing every card plus the hidden set
        // and period, and emits configurationChanged once.
        preferences.save(layout);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(defaults.bytes(OverviewPreferences::layoutKey).value,
                 QByteArray(R"({"order":["income","balance","totals","monthlyChanges","cashflow","attention",)"
                            R"("budgets","expenses","reserve","currencies"],"hidden":["totals"],"defaultPeriod":"year"})"));
        QCOMPARE(preferences.configuration(), layout.normalized());
        // A new preferences object reads back the same normalised layout.
        QCOMPARE(OverviewPreferences(defaults).configuration(), layout.normalized());

        // An equal layout rewrites the bytes and tells nobody.
        QVERIFY(defaults.remove(OverviewPreferences::layoutKey));
        // After the key is removed, saving an equal layout writes the bytes again but emits
        // nothing.
        preferences.save(layout.normalized());
        QCOMPARE(changed.count(), 1);
        QVERIFY(defaults.bytes(OverviewPreferences::layoutKey).ok());

        // A failed write leaves the layout as it was.
        defaults.failWrites = true;
        // When the store refuses the write, the in-memory layout and the signal count stay as
        // before.
        preferences.save(OverviewConfiguration{});
        QCOMPARE(preferences.configuration(), layout.normalized());
        QCOMPARE(changed.count(), 1);
    }

    void visibleCards()
    {
        OverviewConfiguration layout;
        const QList<C> all = allOverviewCards();
        // With every card hidden, nothing is visible.
        layout.hidden = QSet<C>(all.begin(), all.end());
        QVERIFY(layout.visible().isEmpty());
        layout.hidden = {C::Totals};
        layout.order = {C::Income};
        QCOMPARE(layout.visible().first(), C::Income);
        // A one-card order is completed to all ten cards, and hiding Totals leaves nine with
        // Income first.
        QCOMPARE(layout.visible().size(), 9);
        QVERIFY(!layout.visible().contains(C::Totals));
    }

    void cardsAndTitles()
    {
        QCOMPARE(overviewCardRawValue(C::MonthlyChanges), QStringLiteral("monthlyChanges"));
        QCOMPARE(overviewCardTitle(C::Cashflow), QStringLiteral("Vývoj příjmů a výdajů"));
        // Raw values are exact camelCase; Balance with a capital letter is not recognised.
        QCOMPARE(overviewCardFromRawValue(QStringLiteral("currencies")), std::optional(C::Currencies));
        QCOMPARE(overviewCardFromRawValue(QStringLiteral("Balance")), std::nullopt);
        QCOMPARE(allOverviewCards().size(), 10);
    }

    void rowGrouping_data()
    {
        QTest::addColumn<QList<C>>("cards");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QList<QList<C>>>("rows");
        // Wide layout trace: Balance takes a row alone, Expenses and Income pair, Reserve stays
        // alone because Cashflow may not be second, Cashflow and Attention pair, and Currencies is
        // left over.
        QTest::newRow("pairs and cash flow")
            << QList<C>{C::Balance, C::Expenses, C::Income, C::Reserve, C::Cashflow, C::Attention, C::Currencies}
            << true
            << QList<QList<C>>{{C::Balance}, {C::Expenses, C::Income}, {C::Reserve}, {C::Cashflow, C::Attention},
                               {C::Currencies}};
        // Budgets takes a row alone, so Reserve and Currencies pair before it and Attention and
        // Expenses after it.
        QTest::newRow("full-width cards break pairs")
            << QList<C>{C::Reserve, C::Currencies, C::Budgets, C::Attention, C::Expenses} << true
            << QList<QList<C>>{{C::Reserve, C::Currencies}, {C::Budgets}, {C::Attention, C::Expenses}};
        QTest::newRow("cash flow never second") << QList<C>{C::Attention, C::Cashflow} << true
                                                << QList<QList<C>>{{C::Attention}, {C::Cashflow}};
        // A narrow layout puts each card on its own row.
        QTest::newRow("narrow") << QList<C>{C::Expenses, C::Income} << false
                                << QList<QList<C>>{{C::Expenses}, {C::Income}};
        QTest::newRow("empty") << QList<C>{} << true << QList<QList<C>>{};
    }

    void rowGrouping()
    {
        QFETCH(QList<C>, cards);
        QFETCH(bool, wide);
        QFETCH(QList<QList<C>>, rows);
        QCOMPARE(overviewCardRows(cards, wide), rows);
    }
};

QTEST_GUILESS_MAIN(DashboardFiguresTest)
#include "tst_dashboard_figures.moc"
