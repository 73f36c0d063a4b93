/*
 * Checks the expense forecast: a plan's due days from its anchor, the whole-month count they rely
 * on, the 30- or 90-day window, which subscription and manual-plan occurrences make() lists and in
 * what order, and the totals per currency. Due days are checked as day keys and as Prague
 * midnights. They are also checked against allCandidates, a brute-force reference that tries 96
 * steps without stopping early. Subscriptions come from forecastSubscription and manual plans from
 * expense(). Their expected IDs come from serviceID and manualID: a "service:" or "manual:"
 * prefix, the plan's key, "|" and the due day.
 */
#include <QTest>

#include "core/forecast/expense_forecast.h"
#include "core/forecast/recurring_expense.h"
#include "core/subscriptions/subscription_entry.h"
#include "support/prague_times.h"

#include <algorithm>

using namespace zorvik;

using Frequency = ExpenseFrequency;
using Decision = SubscriptionDecision;
using Lifecycle = SubscriptionDetails::Lifecycle;

// Registered so Frequency can be a QTest data column.
Q_DECLARE_METATYPE(zorvik::ExpenseFrequency)

namespace {

// Turns day keys into Prague midnights.
QList<Instant> days(const QStringList &keys)
{
    QList<Instant> result;
    for (const QString &key : keys)
        result.append(pragueDay(key));
    return result;
}

// Turns instants back into Prague day keys, so results compare as text with the expected lists.
QStringList keys(const QList<Instant> &instants)
{
    QStringList result;
    for (const Instant t : instants)
        result.append(PragueCalendar::dayKey(t));
    return result;
}

// The due days tried without stopping early: every one of the 96 candidates.
QList<Instant> allCandidates(Frequency frequency, Instant anchor, const DateInterval &interval, bool after)
{
    const bool weekly = frequency == Frequency::weekly;
    // Weekly steps count days, 7 at a time; the others count months: 1, 3 or 12.
    const int step = weekly ? 7 : frequency == Frequency::quarterly ? 3 : frequency == Frequency::yearly ? 12 : 1;
    // Candidates are reckoned from the anchor's midnight, so its time of day never moves a due
    // day.
    const Instant day = PragueCalendar::startOfDay(anchor);
    // Whole days or whole months from the anchor to the window start.
    const int elapsed = weekly ? PragueCalendar::daysBetween(day, interval.start)
                               : PragueCalendar::monthsBetween(day, interval.start);
    // Starts one step below the whole steps already passed and never below 0, or below 1 with
    // after set, which drops the anchor itself. Example: a weekly anchor on 2024-06-03 and a start
    // on 2024-06-12 give 9 days, 9 / 7 - 1 = 0, so 3 and 10 June are tried and dropped, and 17
    // June is the first kept.
    const int first = std::max(after ? 1 : 0, elapsed / step - 1);
    QList<Instant> result;
    for (int k = first; k < first + 96; ++k) {
        // Each candidate is counted from the anchor, not from the previous one, so a 31st clipped
        // to the 29th goes back to the 31st the next month.
        const Instant candidate =
            weekly ? PragueCalendar::addingDays(day, k * step) : PragueCalendar::addingMonths(day, k * step);
        // The window is half-open: its start is kept, its end dropped.
        if (candidate >= interval.start && candidate < interval.end)
            result.append(candidate);
    }
    return result;
}

// 64-character service keys; serviceA is reused where several entries share one key.
const QString serviceA = QString(64, u'a');
const QString serviceB = QString(64, u'b');
// expenseA's UUID text sorts before expenseB's, which decides their order on a shared day.
const QUuid expenseA(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid expenseB(QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555"));

SubscriptionEntry forecastSubscription(const QString &id, const QString &lastCharge, SubscriptionCadence cadence,
                               const char *amount = "199", Decision decision = Decision::Confirmed,
                               Lifecycle lifecycle = Lifecycle::Active, const QString &currency = QStringLiteral("CZK"))
{
    SubscriptionEntry entry;
    entry.id = id;
    // The title is "Služba " plus the ID's first character.
    entry.title = QStringLiteral("Služba ") + id.left(1);
    // The amount must be valid decimal text, as the parse result is dereferenced.
    entry.lastAmount = *Decimal::parse(QString::fromLatin1(amount));
    entry.currency = currency;
    entry.lastCharge = pragueAt(lastCharge);
    entry.decision = decision;
    entry.cadence = cadence;
    entry.details.lifecycle = lifecycle;
    return entry;
}

RecurringExpense expense(const QUuid &id, const QString &firstDue, Frequency frequency, const char *amount = "1000",
                         const QString &currency = QStringLiteral("CZK"), bool enabled = true)
{
    // toString() includes braces, so mid(1, 1) takes the UUID's first hex digit for the title.
    return {id, QStringLiteral("Náklad ") + id.toString().mid(1, 1), *Decimal::parse(QString::fromLatin1(amount)),
            currency, frequency, pragueAt(firstDue), enabled};
}

QString serviceID(const QString &service, const QString &day)
{
    // The ID shape make() gives subscription occurrences.
    return QStringLiteral("service:") + service + u'|' + day;
}

QString manualID(const QUuid &id, const QString &day)
{
    // Manual IDs use the UUID in upper case without braces.
    return QStringLiteral("manual:") + id.toString(QUuid::WithoutBraces).toUpper() + u'|' + day;
}

} // namespace

// Due days of planned payments and the forecast of the next 30 or 90 days, in Prague
// days whatever the machine's zone.
class ExpenseForecastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dueDays_data()
    {
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QStringList>("expected");

        // monthsBetween from 31 January to 1 February is 0, so first is 0: k = 0 gives 31 January,
        // before the window; k = 1 gives 29 February; k = 2 gives 31 March, past the end.
        QTest::newRow("31 Jan gives 29 Feb") << Frequency::monthly << "2024-01-31 10:00" << "2024-02-01" << "2024-03-01"
                                             << false << QStringList{"2024-02-29"};
        QTest::newRow("month ends come back")
            << Frequency::monthly << "2024-01-31 00:00" << "2024-01-01" << "2024-06-01" << false
            << QStringList{"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"};
        // Quarterly from 30 November keeps the 30th except in February 2024, which has 29 days.
        QTest::newRow("quarterly through 2024")
            << Frequency::quarterly << "2023-11-30 12:00" << "2024-01-01" << "2025-01-01" << false
            << QStringList{"2024-02-29", "2024-05-30", "2024-08-30", "2024-11-30"};
        // A 29 February anchor falls on 28 February in common years and on the 29th again in 2028.
        QTest::newRow("29 Feb yearly") << Frequency::yearly << "2024-02-29 08:00" << "2025-01-01" << "2029-01-01"
                                       << false
                                       << QStringList{"2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"};
        QTest::newRow("weekly from nine days before")
            << Frequency::weekly << "2024-06-03 09:00" << "2024-06-12" << "2024-07-12" << false
            << QStringList{"2024-06-17", "2024-06-24", "2024-07-01", "2024-07-08"};
        // At 23:30 the anchor's day is still 1 March, the window's first day, so it is itself due
        // unless after is set.
        QTest::newRow("anchor on first day") << Frequency::monthly << "2024-03-01 23:30" << "2024-03-01"
                                             << "2024-05-01" << false << QStringList{"2024-03-01", "2024-04-01"};
        QTest::newRow("anchor on first day, after")
            << Frequency::monthly << "2024-03-01 23:30" << "2024-03-01" << "2024-05-01" << true
            << QStringList{"2024-04-01"};
        // 15 March is the window's end and is excluded.
        QTest::newRow("end excluded") << Frequency::monthly << "2024-01-15 00:00" << "2024-02-01" << "2024-03-15"
                                      << false << QStringList{"2024-02-15"};
        // A 1990 anchor puts many years of weeks before the window, and the spring clock change
        // falls inside it; each result must still be a Monday midnight.
        QTest::newRow("weeks across the spring change")
            << Frequency::weekly << "1990-01-01 07:00" << "2024-03-20" << "2024-04-19" << false
            << QStringList{"2024-03-25", "2024-04-01", "2024-04-08", "2024-04-15"};
        // The autumn change lengthens one week by an hour; the due days must stay on Mondays.
        QTest::newRow("weeks across the autumn change")
            << Frequency::weekly << "2024-10-07 00:00" << "2024-10-20" << "2024-11-10" << false
            << QStringList{"2024-10-21", "2024-10-28", "2024-11-04"};
        QTest::newRow("anchor after the window") << Frequency::weekly << "2024-08-01 00:00" << "2024-06-01"
                                                 << "2024-07-01" << false << QStringList{};
        // The anchor lies inside the window, but after drops it, and the next year's date is past
        // the end.
        QTest::newRow("window before the anchor, after")
            << Frequency::yearly << "2024-08-01 00:00" << "2023-06-01" << "2024-09-01" << true << QStringList{};
    }

    void dueDays()
    {
        QFETCH(Frequency, frequency);
        QFETCH(QString, anchor);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, after);
        QFETCH(QStringList, expected);
        const DateInterval window{pragueDay(from), pragueDay(to)};
        const QList<Instant> result = dates(frequency, pragueAt(anchor), window, after);
        QCOMPARE(keys(result), expected);
        // Each a Prague midnight, and nothing lost by stopping at the window's end.
        QCOMPARE(result, days(expected));
        QCOMPARE(result, allCandidates(frequency, pragueAt(anchor), window, after));
    }

    void weeksOfAnOldAnchorKeepTheirWeekday()
    {
        // 1 January 1990 was a Monday.
        const DateInterval window{pragueDay(QStringLiteral("2024-03-01")), pragueDay(QStringLiteral("2024-05-30"))};
        const QList<Instant> result = dates(Frequency::weekly, pragueDay(QStringLiteral("1990-01-01")), window, false);
        // The Mondays from 4 March to 27 May: 13 of them.
        QCOMPARE(result.size(), 13);
        for (const Instant day : result) {
            // Monday counts as 2 in fields().weekday.
            QCOMPARE(PragueCalendar::fields(day).weekday, 2);
            // Every due day must be its own start of day.
            QCOMPARE(PragueCalendar::startOfDay(day), day);
        }
        QCOMPARE(result, allCandidates(Frequency::weekly, pragueDay(QStringLiteral("1990-01-01")), window, false));
    }

    void monthsBetweenCountsWholeMonths_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("months");
        QTest::newRow("same day") << "2024-01-31 00:00" << "2024-01-31 00:00" << 0;
        // 14 February is one day short of a month from 15 January, so the count is 0.
        QTest::newRow("short of a month") << "2024-01-15 00:00" << "2024-02-14 00:00" << 0;
        // A month from 31 January ends on the last day of February.
        QTest::newRow("month end") << "2024-01-31 00:00" << "2024-02-29 00:00" << 1;
        QTest::newRow("a month") << "2024-01-31 00:00" << "2024-03-01 00:00" << 1;
        // Backwards counts whole months toward zero: 15 May back to 15 January is -4, and 1
        // January is short of a fifth.
        QTest::newRow("backwards") << "2024-05-15 00:00" << "2024-01-01 00:00" << -4;
        // 34 years and 2 months: 34 × 12 + 2 = 410.
        QTest::newRow("decades") << "1990-01-01 00:00" << "2024-03-01 00:00" << 410;
    }

    void monthsBetweenCountsWholeMonths()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, months);
        QCOMPARE(PragueCalendar::monthsBetween(pragueAt(from), pragueAt(to)), months);
    }

    void forecastWindow_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("end");
        // 90 days from 1 March: 31 March is +30, 30 April +60, 30 May +90.
        QTest::newRow("90") << 90 << "2024-05-30";
        QTest::newRow("30") << 30 << "2024-03-31";
        // 0 and 60 both get the 30-day window.
        QTest::newRow("0 means 30") << 0 << "2024-03-31";
        QTest::newRow("60 means 30") << 60 << "2024-03-31";
    }

    void forecastWindow()
    {
        QFETCH(int, days);
        QFETCH(QString, end);
        // Late in the evening: the window still starts at today's midnight; the spring
        // change inside it changes no day.
        const ExpenseForecast forecast = ExpenseForecast::make({}, {}, days, pragueAt(QStringLiteral("2024-03-01 23:45")));
        QCOMPARE(forecast.interval.start, pragueDay(QStringLiteral("2024-03-01")));
        QCOMPARE(forecast.interval.end, pragueDay(end));
        QVERIFY(forecast.occurrences.isEmpty());
        // With no plans nothing is listed or totalled, and no cadence is missing.
        QVERIFY(forecast.totals().isEmpty());
        QCOMPARE(forecast.missingCadenceCount, 0);
    }

    void make_data()
    {
        QTest::addColumn<QList<SubscriptionEntry>>("subscriptions");
        QTest::addColumn<QList<RecurringExpense>>("manual");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("missing");

        using Subs = QList<SubscriptionEntry>;
        using Plans = QList<RecurringExpense>;
        const auto monthly = SubscriptionCadence::Monthly;
        const auto unknown = SubscriptionCadence::Unknown;

        // With now on 1 March and 90 days, 29 February is before the window, 31 March and 30 April
        // fall inside, and 31 May is past the 30 May end.
        QTest::newRow("monthly from 31 Jan")
            << Subs{forecastSubscription(serviceA, "2024-01-31 10:00", monthly)} << Plans{} << 90 << "2024-03-01 08:00"
            << QStringList{serviceID(serviceA, "2024-03-31"), serviceID(serviceA, "2024-04-30")} << 0;
        // The next charge comes after the last one, so 1 January is not listed, and 1 February is
        // beyond the window ending 31 January.
        QTest::newRow("charged today is not expected today")
            << Subs{forecastSubscription(serviceA, "2024-01-01 09:00", monthly)} << Plans{} << 30 << "2024-01-01 18:00"
            << QStringList{} << 0;
        // The next yearly charge, 10 April 2024, falls inside.
        QTest::newRow("yearly") << Subs{forecastSubscription(serviceA, "2023-04-10 09:00", SubscriptionCadence::Yearly)}
                                << Plans{} << 90 << "2024-03-01 08:00"
                                << QStringList{serviceID(serviceA, "2024-04-10")} << 0;
        // Unknown cadence lists nothing but counts in missingCadenceCount, even with amount 0.
        QTest::newRow("no cadence counts")
            << Subs{forecastSubscription(serviceA, "2024-02-10 09:00", unknown),
                    forecastSubscription(serviceB, "2024-02-10 09:00", unknown, "0")}
            << Plans{} << 30 << "2024-03-01 08:00" << QStringList{} << 2;
        // None of these five lists anything, and the three with unknown cadence add nothing to the
        // missing count.
        QTest::newRow("only confirmed and running count")
            << Subs{forecastSubscription(serviceA, "2024-02-10 09:00", unknown, "199", Decision::Automatic),
                    forecastSubscription(serviceA, "2024-02-10 09:00", unknown, "199", Decision::Excluded),
                    forecastSubscription(serviceA, "2024-02-10 09:00", unknown, "199", Decision::Confirmed, Lifecycle::Paused),
                    forecastSubscription(serviceB, "2024-02-10 09:00", monthly, "199", Decision::Confirmed, Lifecycle::Ended),
                    forecastSubscription(serviceB, "2024-02-10 09:00", monthly, "199", Decision::Automatic)}
            << Plans{} << 30 << "2024-03-01 08:00" << QStringList{} << 0;
        // A zero amount gives no occurrence even with a known cadence.
        QTest::newRow("no amount, no payment")
            << Subs{forecastSubscription(serviceA, "2024-02-10 09:00", monthly, "0")} << Plans{} << 30 << "2024-03-01 08:00"
            << QStringList{} << 0;
        QTest::newRow("last charge before 1900")
            << Subs{forecastSubscription(serviceA, "1899-12-31 09:00", monthly)} << Plans{} << 30 << "2024-03-01 08:00"
            << QStringList{} << 0;
        // A disabled plan and a plan with amount 0 both give nothing.
        QTest::newRow("disabled and invalid plan nothing")
            << Subs{}
            << Plans{expense(expenseA, "2024-03-05 00:00", Frequency::monthly, "1000", "CZK", false),
                     expense(expenseB, "2024-03-05 00:00", Frequency::monthly, "0")}
            << 30 << "2024-03-01 08:00" << QStringList{} << 0;
        // A first due day inside the window is itself listed, on its day despite the 15:00 time.
        QTest::newRow("first due inside is itself due")
            << Subs{} << Plans{expense(expenseA, "2024-03-05 15:00", Frequency::quarterly)} << 90
            << "2024-03-01 08:00" << QStringList{manualID(expenseA, "2024-03-05")} << 0;
        // The first due day, 5 June, comes after the window ends on 30 May.
        QTest::newRow("later first due plans nothing yet")
            << Subs{} << Plans{expense(expenseA, "2024-06-05 15:00", Frequency::weekly)} << 90 << "2024-03-01 08:00"
            << QStringList{} << 0;
        // All three fall on 10 March, expenseB counting on from 10 January. Manual occurrences
        // come before the service, and expenseA comes before expenseB by UUID text, though listed
        // second.
        QTest::newRow("manual before service on a day, by UUID text")
            << Subs{forecastSubscription(serviceA, "2024-02-10 09:00", monthly)}
            << Plans{expense(expenseB, "2024-01-10 00:00", Frequency::monthly),
                     expense(expenseA, "2024-02-10 00:00", Frequency::monthly)}
            << 30 << "2024-03-01 08:00"
            << QStringList{manualID(expenseA, "2024-03-10"), manualID(expenseB, "2024-03-10"),
                           serviceID(serviceA, "2024-03-10")}
            << 0;
    }

    void make()
    {
        QFETCH(QList<SubscriptionEntry>, subscriptions);
        QFETCH(QList<RecurringExpense>, manual);
        QFETCH(int, days);
        QFETCH(QString, now);
        QFETCH(QStringList, ids);
        QFETCH(int, missing);
        const ExpenseForecast forecast = ExpenseForecast::make(subscriptions, manual, days, pragueAt(now));
        QStringList made;
        for (const ExpenseForecast::Occurrence &occurrence : forecast.occurrences) {
            made.append(occurrence.id);
            // The day after "|" in each ID must be the occurrence's date, and that date must lie
            // in the half-open window.
            QCOMPARE(occurrence.date, pragueDay(occurrence.id.section(u'|', 1)));
            QVERIFY(occurrence.date >= forecast.interval.start && occurrence.date < forecast.interval.end);
        }
        // Compared as lists, so the order counts too.
        QCOMPARE(made, ids);
        QCOMPARE(forecast.missingCadenceCount, missing);
    }

    void occurrencesCarryTheirPlan()
    {
        const SubscriptionEntry entry = forecastSubscription(serviceA, "2024-02-10 09:00", SubscriptionCadence::Monthly,
                                                     "12.90", Decision::Confirmed, Lifecycle::Active, "EUR");
        const RecurringExpense rent = expense(expenseA, "2024-03-10 00:00", Frequency::monthly, "14200");
        const ExpenseForecast forecast =
            ExpenseForecast::make({entry}, {rent}, 30, pragueAt(QStringLiteral("2024-03-01 08:00")));
        const QList<ExpenseForecast::Occurrence> expected = {
            {manualID(expenseA, "2024-03-10"), rent.title, rent.amount, "CZK", pragueDay("2024-03-10"),
             ExpenseForecast::Occurrence::Source::manual},
            {serviceID(serviceA, "2024-03-10"), entry.title, entry.lastAmount, "EUR", pragueDay("2024-03-10"),
             ExpenseForecast::Occurrence::Source::subscription}};
        // Each occurrence carries its plan's title, amount, currency and source, EUR kept as
        // given; the manual rent precedes the subscription on the shared day.
        QCOMPARE(forecast.occurrences, expected);
    }

    void weeklyPlanFromBeforeTheWindow()
    {
        // A Tuesday long before: 12 or 13 Tuesdays in 90 days.
        const ExpenseForecast forecast = ExpenseForecast::make(
            {}, {expense(expenseA, "2019-01-01 20:00", Frequency::weekly)}, 90, pragueAt("2024-03-01 08:00"));
        // The Tuesdays from 5 March to 28 May: 13 of them, each with weekday 3.
        QCOMPARE(forecast.occurrences.size(), 13);
        for (const ExpenseForecast::Occurrence &occurrence : forecast.occurrences)
            QCOMPARE(PragueCalendar::fields(occurrence.date).weekday, 3);
    }

    void totalsPerCurrencyExact()
    {
        const ExpenseForecast forecast = ExpenseForecast::make(
            {forecastSubscription(serviceA, "2024-02-10 09:00", SubscriptionCadence::Monthly, "0.10", Decision::Confirmed,
                          Lifecycle::Active, "EUR")},
            {expense(expenseA, "2024-01-04 00:00", Frequency::weekly, "0.10"),
             expense(expenseB, "2024-02-20 00:00", Frequency::monthly, "14200.20")},
            90, pragueAt("2024-03-01 08:00"));
        const QList<ExpenseForecast::Total> totals = forecast.totals();
        // One total per currency, CZK first here.
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals[0].currency, QStringLiteral("CZK"));
        // 12 Thursdays of 0.10 and three months of 14 200.20: no binary rounding.
        QCOMPARE(totals[0].count, 15);
        // The Thursdays 7 March to 23 May give 12 × 0.10 = 1.20; 30 May, also a Thursday, is the
        // excluded end. 20 March, April and May give 3 × 14 200.20 = 42 600.60, so together 42
        // 601.80.
        QCOMPARE(totals[0].amount, *Decimal::parse(u"42601.80"));
        QCOMPARE(totals[1].currency, QStringLiteral("EUR"));
        QCOMPARE(totals[1].count, 3);
        // 10 March, April and May: 3 × 0.10.
        QCOMPARE(totals[1].amount, *Decimal::parse(u"0.30"));
    }
};

QTEST_GUILESS_MAIN(ExpenseForecastTest)
#include "tst_expense_forecast.moc"
