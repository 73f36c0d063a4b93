/*
 * Tests PragueCalendar and ReminderDates against fixed facts of Prague wall time: where days,
 * weeks and months start, how long a day lasts at a clock change, month and year steps that clamp
 * to shorter months, ISO week numbering, the 42-day month grid, Czech formatted text and strict
 * day-key parsing. Fixtures are written either as UTC wall times through utc() or as Prague
 * midnights through day(). The tests also check that answers stay the same whatever the process's
 * default ICU zone, after a caller edits its own calendar copy, and across threads. dayKey is
 * checked against ICU's own formatter as well.
 */
#include <QTest>
#include <QTimeZone>
#include <thread>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

using namespace zorvik;

namespace {

Instant utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    // With the defaults, utc(y, m, d) is midnight UTC, which in Prague is 01:00 in winter or 02:00
    // in summer, not Prague midnight.
    return Instant::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()));
}

Instant day(const char *key)
{
    const std::optional<Instant> t = PragueCalendar::parseDayKey(QString::fromLatin1(key));
    // A fixture key that does not parse stops the whole run at once instead of letting a test go
    // on with a wrong instant.
    if (!t)
        qFatal("bad fixture day %s", key);
    return *t;
}

// Copies the UTF-16 buffer code unit for code unit; this relies on ICU's UChar and QChar both
// being 16-bit units.
QString icuText(const icu::UnicodeString &s) { return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length()); }

// In seconds, because secondsSince and addingSeconds work in seconds.
constexpr double hour = 3600;

} // namespace

class PragueCalendarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void calendarSettings()
    {
        // Each call returns its own calendar through a unique_ptr, so the edits further down touch
        // only this copy.
        std::unique_ptr<icu::GregorianCalendar> cal = ReminderDates::calendar();
        icu::UnicodeString zone;
        QCOMPARE(icuText(cal->getTimeZone().getID(zone)), QStringLiteral("Europe/Prague"));
        QCOMPARE(QString::fromLatin1(cal->getType()), QStringLiteral("gregorian"));
        UErrorCode status = U_ZERO_ERROR;
        QCOMPARE(cal->getFirstDayOfWeek(status), UCAL_MONDAY);
        QCOMPARE(int(cal->getMinimalDaysInFirstWeek()), 4);
        QCOMPARE(QString::fromLatin1(cal->getLocale(ULOC_VALID_LOCALE, status).getLanguage()), QStringLiteral("cs"));

        // A caller changing its copy affects nobody else.
        cal->setFirstDayOfWeek(UCAL_SUNDAY);
        // adoptTimeZone takes ownership of the zone created here.
        cal->adoptTimeZone(icu::TimeZone::createTimeZone(u"America/Los_Angeles"));
        // A fresh calendar still starts weeks on Monday, and Wednesday 6 March 2024 still falls in
        // the week starting Monday 4 March, so the Sunday start and Los Angeles zone set on the
        // copy leaked nowhere.
        QCOMPARE(ReminderDates::calendar()->getFirstDayOfWeek(status), UCAL_MONDAY);
        QCOMPARE(PragueCalendar::weekInterval(day("2024-03-06")).start, day("2024-03-04"));
    }

    void dayLengths_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<double>("hours");
        // Prague midnight is 23:00 UTC in winter and 22:00 UTC in summer, so 31 March 2024 runs
        // from 23:00 UTC on the 30th to 22:00 UTC on the 31st: 23 hours.
        QTest::newRow("summer time begins") << QStringLiteral("2024-03-31") << utc(2024, 3, 30, 23) << 23.0;
        // This day starts at 22:00 UTC on 26 October under summer time and ends at 23:00 UTC on
        // the 27th under winter time: 25 hours.
        QTest::newRow("summer time ends") << QStringLiteral("2024-10-27") << utc(2024, 10, 26, 22) << 25.0;
        QTest::newRow("winter") << QStringLiteral("2024-01-15") << utc(2024, 1, 14, 23) << 24.0;
        QTest::newRow("summer") << QStringLiteral("2024-07-01") << utc(2024, 6, 30, 22) << 24.0;
    }
    void dayLengths()
    {
        QFETCH(QString, key);
        QFETCH(Instant, start);
        QFETCH(double, hours);
        QCOMPARE(PragueCalendar::parseDayKey(key), std::optional<Instant>(start));
        const Instant next = PragueCalendar::addingDays(start, 1);
        // Whole hours in seconds are exact doubles, so an exact comparison is fine.
        QCOMPARE(next.secondsSince(start), hours * hour);
        // Any moment of the day, even its last half second, belongs to it.
        QCOMPARE(PragueCalendar::startOfDay(start.addingSeconds(12 * hour)), start);
        // The day is half-open: half a second before the next midnight still belongs to it, and
        // the next midnight itself starts the next day.
        QCOMPARE(PragueCalendar::startOfDay(next.addingSeconds(-0.5)), start);
        QCOMPARE(PragueCalendar::startOfDay(next), next);
        QCOMPARE(PragueCalendar::dayKey(next.addingSeconds(-0.5)), key);
        QCOMPARE(PragueCalendar::addingDays(next, -1), start);
        // A 23- or 25-hour day still counts as exactly one day.
        QCOMPARE(PragueCalendar::daysBetween(start, next), 1);
    }

    void pragueDayNotMachineDay()
    {
        // 23:30 UTC on 31 January is already 1 February in Prague (and still 31 January here).
        const Instant t = utc(2026, 1, 31, 23, 30);
        // The fourth field is the weekday. 1 February 2026 is a Sunday and gives 1, while Monday
        // gives 2, as the grid and interval tests below expect.
        QCOMPARE(PragueCalendar::fields(t), (PragueDateFields{2026, 2, 1, 1}));
        // The Prague winter midnight of 1 February is 23:00 UTC on 31 January.
        QCOMPARE(PragueCalendar::startOfDay(t), utc(2026, 1, 31, 23));
        QCOMPARE(PragueCalendar::dayKey(t), QStringLiteral("2026-02-01"));
        QCOMPARE(ReminderDates::text(t, QStringLiteral("yyyy-MM-dd")), QStringLiteral("2026-02-01"));
        // The February 2026 grid starts on the Monday before the 1st, a Sunday.
        QCOMPARE(ReminderDates::monthDays(t).front(), day("2026-01-26"));
    }

    void machineZoneIsIgnored_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("Kiritimati +14") << QStringLiteral("Pacific/Kiritimati");
        QTest::newRow("Pago Pago -11") << QStringLiteral("Pacific/Pago_Pago");
        QTest::newRow("Prague") << QStringLiteral("Europe/Prague");
    }
    void machineZoneIsIgnored()
    {
        QFETCH(QString, zone);
        const Instant t = utc(2024, 3, 31, 0, 30); // 01:30 in Prague, before the change
        // The process default ICU zone is saved, replaced by the row's zone, and put back before
        // any QCOMPARE runs, because a failing QCOMPARE returns at once and would otherwise leave
        // the wrong default behind for later tests.
        std::unique_ptr<icu::TimeZone> original(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(reinterpret_cast<const UChar *>(zone.utf16()))));
        const QString text = ReminderDates::text(t, QStringLiteral("EEEE d. MMMM yyyy H:mm"));
        const Instant start = PragueCalendar::startOfDay(t);
        const Instant gridStart = ReminderDates::monthDays(t).front();
        const Instant nextDay = PragueCalendar::addingDays(t, 1);
        icu::TimeZone::setDefault(*original);

        // The same Prague text whichever zone, from UTC+14 to UTC−11, is the default.
        QCOMPARE(text, QStringLiteral("neděle 31. března 2024 1:30"));
        QCOMPARE(start, utc(2024, 3, 30, 23));
        QCOMPARE(gridStart, day("2024-02-26"));
        QCOMPARE(nextDay, utc(2024, 3, 31, 23, 30)); // 01:30 again on 1 April, 23 hours later
    }

    void calendarArithmetic_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("years");
        QTest::addColumn<QString>("to");
        // Month and year steps clamp to the last day of a shorter target month: 31 January plus
        // one month is 29 February in a leap year and 28 February otherwise.
        QTest::newRow("31 Jan + 1 month, leap year") << "2024-01-31" << 0 << 1 << 0 << "2024-02-29";
        QTest::newRow("31 Jan + 1 month") << "2023-01-31" << 0 << 1 << 0 << "2023-02-28";
        QTest::newRow("31 Mar - 1 month") << "2024-03-31" << 0 << -1 << 0 << "2024-02-29";
        QTest::newRow("31 Jan + 13 months") << "2024-01-31" << 0 << 13 << 0 << "2025-02-28";
        QTest::newRow("31 Aug + 1 month") << "2024-08-31" << 0 << 1 << 0 << "2024-09-30";
        QTest::newRow("December + 1 month") << "2024-12-15" << 0 << 1 << 0 << "2025-01-15";
        QTest::newRow("29 Feb + 1 year") << "2024-02-29" << 0 << 0 << 1 << "2025-02-28";
        QTest::newRow("29 Feb - 4 years") << "2024-02-29" << 0 << 0 << -4 << "2020-02-29";
        QTest::newRow("days across summer time") << "2024-03-30" << 2 << 0 << 0 << "2024-04-01";
        QTest::newRow("days across winter time") << "2024-10-26" << 2 << 0 << 0 << "2024-10-28";
        QTest::newRow("days back across a year") << "2024-01-02" << -3 << 0 << 0 << "2023-12-30";
        QTest::newRow("a leap year of days") << "2024-01-01" << 366 << 0 << 0 << "2025-01-01";
    }
    void calendarArithmetic()
    {
        QFETCH(QString, from);
        QFETCH(int, days);
        QFETCH(int, months);
        QFETCH(int, years);
        QFETCH(QString, to);
        const Instant start = *PragueCalendar::parseDayKey(from);
        Instant result = start;
        // Each row sets only one of days, months and years, so the order of these steps never
        // matters here.
        if (days)
            result = PragueCalendar::addingDays(result, days);
        if (months)
            result = PragueCalendar::addingMonths(result, months);
        if (years)
            result = PragueCalendar::addingYears(result, years);
        // Midnight stays midnight: the result is the start of the target day itself.
        QCOMPARE(PragueCalendar::dayKey(result), to);
        QCOMPARE(result, *PragueCalendar::parseDayKey(to));
        // Only day steps are checked back through daysBetween, because a month or a year covers a
        // varying number of days.
        if (days)
            QCOMPARE(PragueCalendar::daysBetween(start, result), days);
    }

    void dayStepsKeepWallTime()
    {
        // Noon on the Saturday before summer time is noon on Sunday, only 23 hours later.
        const Instant noon = utc(2024, 3, 30, 11);
        // Noon in Prague on 30 March 2024 is 11:00 UTC (UTC+1); one day on is noon under UTC+2,
        // 10:00 UTC on the 31st, so the step keeps the wall time, not 24 hours.
        const Instant next = PragueCalendar::addingDays(noon, 1);
        QCOMPARE(next.secondsSince(noon), 23 * hour);
        QCOMPARE(ReminderDates::text(next, QStringLiteral("d. M. yyyy H:mm")), QStringLiteral("31. 3. 2024 12:00"));
        QCOMPARE(PragueCalendar::daysBetween(noon, next), 1);
        // Swapping the arguments gives the negative count.
        QCOMPARE(PragueCalendar::daysBetween(next, noon), -1);
        // Less than a whole day is no day.
        QCOMPARE(PragueCalendar::daysBetween(noon, next.addingSeconds(-1)), 0);
    }

    void isoWeeks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("weekYear");
        QTest::addColumn<int>("week");
        QTest::newRow("1 Jan 2026, Thursday") << "2026-01-01" << 2026 << 1;
        // 1 January 2027 is a Friday, so its Monday-to-Sunday week has only three days in 2027 and
        // belongs to week 53 of 2026.
        QTest::newRow("1 Jan 2027, Friday") << "2027-01-01" << 2026 << 53;
        // This Monday starts the week that holds Thursday 1 January 2026, which makes it week 1 of
        // 2026.
        QTest::newRow("Monday 29 Dec 2025") << "2025-12-29" << 2026 << 1;
        QTest::newRow("Sunday 28 Dec 2025") << "2025-12-28" << 2025 << 52;
        QTest::newRow("Monday 30 Dec 2024") << "2024-12-30" << 2025 << 1;
        QTest::newRow("Sunday 3 Jan 2021") << "2021-01-03" << 2020 << 53;
        QTest::newRow("Monday 4 Jan 2021") << "2021-01-04" << 2021 << 1;
    }
    void isoWeeks()
    {
        QFETCH(QString, key);
        QFETCH(int, weekYear);
        QFETCH(int, week);
        const Instant t = *PragueCalendar::parseDayKey(key);
        QCOMPARE(PragueCalendar::isoWeek(t), (PragueWeek{weekYear, week}));
        // The last half hour of the day is still in the same week.
        QCOMPARE(PragueCalendar::isoWeek(t.addingSeconds(23.5 * hour)), (PragueWeek{weekYear, week}));
        // In ICU patterns Y is the week-based year and w the week of the year, neither
        // zero-padded, so week 1 prints as 2026-1 just as arg builds it.
        QCOMPARE(ReminderDates::text(t, QStringLiteral("Y-w")), QStringLiteral("%1-%2").arg(weekYear).arg(week));
    }

    void intervals_data()
    {
        QTest::addColumn<Instant>("instant");
        QTest::addColumn<QString>("weekStart");
        QTest::addColumn<double>("weekHours");
        QTest::addColumn<QString>("monthStart");
        QTest::addColumn<double>("monthHours");
        // The week 25–31 March 2024 and the whole of March each hold the 23-hour day, hence one
        // hour less than whole days.
        QTest::newRow("Sunday of summer time change") << utc(2024, 3, 31, 20) << "2024-03-25" << 7 * 24 - 1.0
                                                      << "2024-03-01" << 31 * 24 - 1.0;
        // The instant is the Monday midnight itself; both its week and October 2024 hold the
        // 25-hour 27 October.
        QTest::newRow("Monday midnight") << day("2024-10-21") << "2024-10-21" << 7 * 24 + 1.0 << "2024-10-01"
                                         << 31 * 24 + 1.0;
        QTest::newRow("week across months") << day("2025-01-01") << "2024-12-30" << 7 * 24.0 << "2025-01-01"
                                            << 31 * 24.0;
        QTest::newRow("leap February") << day("2024-02-29") << "2024-02-26" << 7 * 24.0 << "2024-02-01" << 29 * 24.0;
    }
    void intervals()
    {
        QFETCH(Instant, instant);
        QFETCH(QString, weekStart);
        QFETCH(double, weekHours);
        QFETCH(QString, monthStart);
        QFETCH(double, monthHours);
        const DateInterval week = PragueCalendar::weekInterval(instant);
        QCOMPARE(week.start, day(weekStart.toLatin1().constData()));
        QCOMPARE(week.duration(), weekHours * hour);
        // The end is exclusive: it is the next Monday's midnight (weekday 2) for weeks and the 1st
        // of the next month for months.
        QCOMPARE(PragueCalendar::fields(week.end).weekday, 2);
        const DateInterval month = PragueCalendar::monthInterval(instant);
        QCOMPARE(month.start, day(monthStart.toLatin1().constData()));
        QCOMPARE(month.duration(), monthHours * hour);
        QCOMPARE(PragueCalendar::fields(month.end).day, 1);
    }

    void monthGrid_data()
    {
        QTest::addColumn<Instant>("instant");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The grid starts on the Monday on or before the 1st and holds 42 days. September 2024
        // starts on a Sunday, so the grid begins on Monday 26 August and ends on 6 October.
        QTest::newRow("September 2024, 1st a Sunday") << utc(2024, 9, 15, 12) << "2024-08-26" << "2024-10-06";
        // 21:59 UTC on 30 September is 23:59 in Prague summer time, still September. A 1st that
        // falls on Monday starts the grid itself.
        QTest::newRow("September 2025, 1st a Monday") << utc(2025, 9, 30, 21, 59) << "2025-09-01" << "2025-10-12";
        QTest::newRow("February 2026, 1st a Sunday") << day("2026-02-01") << "2026-01-26" << "2026-03-08";
        QTest::newRow("March 2026, summer time inside") << utc(2026, 3, 10) << "2026-02-23" << "2026-04-05";
        // 22:59 UTC on 31 October is 23:59 in Prague winter time, still October.
        QTest::newRow("October 2024, winter time inside") << utc(2024, 10, 31, 22, 59) << "2024-09-30" << "2024-11-10";
    }
    void monthGrid()
    {
        QFETCH(Instant, instant);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const std::array<Instant, 42> days = ReminderDates::monthDays(instant);
        QCOMPARE(PragueCalendar::dayKey(days.front()), first);
        QCOMPARE(PragueCalendar::dayKey(days.back()), last);
        QCOMPARE(PragueCalendar::fields(days.front()).weekday, 2);
        for (int i = 0; i < 42; ++i) {
            // Each entry is a Prague midnight and follows the one before by one calendar day,
            // whatever the hours between.
            QCOMPARE(PragueCalendar::startOfDay(days[i]), days[i]); // every entry a Prague midnight
            if (i > 0)
                QCOMPARE(PragueCalendar::addingDays(days[i - 1], 1), days[i]);
        }
        // Any other moment of the same month gives the same grid.
        QCOMPARE(ReminderDates::monthDays(PragueCalendar::monthInterval(instant).start), days);
    }

    void monthGridAcrossSummerTime()
    {
        const std::array<Instant, 42> days = ReminderDates::monthDays(day("2026-03-15"));
        // The March 2026 grid starts on Monday 23 February, so index 34 is Sunday 29 March, the
        // 23-hour day. The next gap is back to 24 hours.
        QCOMPARE(PragueCalendar::dayKey(days[34]), QStringLiteral("2026-03-29"));
        QCOMPARE(days[35].secondsSince(days[34]), 23 * hour);
        QCOMPARE(days[36].secondsSince(days[35]), 24 * hour);
    }

    void texts_data()
    {
        QTest::addColumn<Instant>("instant");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const Instant jan5 = utc(2026, 1, 5, 8, 30); // 9:30 in Prague
        const Instant mar5 = utc(2024, 3, 5, 10);
        // LLLL is the stand-alone month name (nominative březen), while MMMM inside a date takes
        // the genitive form (března).
        QTest::newRow("stand-alone month") << mar5 << "LLLL" << QStringLiteral("březen");
        QTest::newRow("month in a date") << mar5 << "d. MMMM yyyy" << QStringLiteral("5. března 2024");
        QTest::newRow("weekday") << mar5 << "EEEE" << QStringLiteral("úterý");
        QTest::newRow("Sunday") << day("2024-03-31") << "EEEE" << QStringLiteral("neděle");
        QTest::newRow("day heading") << jan5 << "EEEE d. MMMM yyyy" << QStringLiteral("pondělí 5. ledna 2026");
        QTest::newRow("month title") << jan5 << "LLLL yyyy" << QStringLiteral("leden 2026");
        // LLL gives the abbreviated stand-alone month.
        QTest::newRow("short month") << jan5 << "LLL" << QStringLiteral("led");
        QTest::newRow("day key") << jan5 << "yyyy-MM-dd" << QStringLiteral("2026-01-05");
        QTest::newRow("month key") << jan5 << "yyyy-MM" << QStringLiteral("2026-01");
        QTest::newRow("QR due date") << jan5 << "yyyyMMdd" << QStringLiteral("20260105");
        QTest::newRow("rate ticket date") << jan5 << "dd.MM.yyyy" << QStringLiteral("05.01.2026");
        QTest::newRow("short date") << jan5 << "d. M. yyyy" << QStringLiteral("5. 1. 2026");
        QTest::newRow("date with time") << jan5 << "d. M. yyyy H:mm" << QStringLiteral("5. 1. 2026 9:30");
        QTest::newRow("compact") << jan5 << "d. M. yy" << QStringLiteral("5. 1. 26");
        QTest::newRow("without year") << jan5 << "d. M." << QStringLiteral("5. 1.");
        QTest::newRow("day number") << jan5 << "d." << QStringLiteral("5.");
        // 22:30 UTC on 1 July is 00:30 on 2 July under summer time (UTC+2).
        QTest::newRow("summer time hour") << utc(2024, 7, 1, 22, 30) << "d. M. yyyy H:mm" << QStringLiteral("2. 7. 2024 0:30");
    }
    void texts()
    {
        QFETCH(Instant, instant);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(ReminderDates::text(instant, pattern), text);
    }

    void dayStartValidation_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("dayOfMonth");
        QTest::addColumn<bool>("exists");
        // Impossible dates, including month 0 or 13 and day 0 or 32, must give no value rather
        // than roll over into a neighbouring month.
        QTest::newRow("29 Feb leap year") << 2024 << 2 << 29 << true;
        QTest::newRow("29 Feb common year") << 2023 << 2 << 29 << false;
        QTest::newRow("30 Feb") << 2023 << 2 << 30 << false;
        QTest::newRow("31 Apr") << 2024 << 4 << 31 << false;
        QTest::newRow("31 Dec") << 2024 << 12 << 31 << true;
        QTest::newRow("month 13") << 2024 << 13 << 1 << false;
        QTest::newRow("month 0") << 2024 << 0 << 1 << false;
        QTest::newRow("day 0") << 2024 << 1 << 0 << false;
        QTest::newRow("day 32") << 2024 << 1 << 32 << false;
    }
    void dayStartValidation()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, dayOfMonth);
        QFETCH(bool, exists);
        const std::optional<Instant> start = PragueCalendar::dayStart(year, month, dayOfMonth);
        QCOMPARE(start.has_value(), exists);
        // Year, month and day must come back unchanged; the weekday is taken from the result
        // itself, so only those three are really compared.
        if (exists)
            QCOMPARE(PragueCalendar::fields(*start), (PragueDateFields{year, month, dayOfMonth, PragueCalendar::fields(*start).weekday}));
    }

    void dayKeyParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ordinary") << "2024-03-05" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("year end") << "2023-12-31" << true;
        // Only keys of exactly four year digits, two month digits and two day digits, joined by
        // hyphens and with nothing before or after, are accepted, from 0001 to 9999.
        QTest::newRow("first year") << "0001-01-01" << true;
        QTest::newRow("last four-digit year") << "9999-12-31" << true;
        QTest::newRow("no leap day") << "2023-02-29" << false;
        QTest::newRow("30 February") << "2023-02-30" << false;
        QTest::newRow("month 13") << "2024-13-01" << false;
        QTest::newRow("month 00") << "2024-00-10" << false;
        QTest::newRow("day 00") << "2024-01-00" << false;
        // Year 0000 fits the pattern but is rejected.
        QTest::newRow("year 0000") << "0000-01-01" << false;
        QTest::newRow("one-digit month") << "2024-3-05" << false;
        QTest::newRow("one-digit day") << "2024-03-5" << false;
        QTest::newRow("one-digit both") << "2024-3-5" << false;
        QTest::newRow("two-digit year") << "24-03-05" << false;
        QTest::newRow("five-digit year") << "02024-03-05" << false;
        QTest::newRow("signed year") << "+024-03-05" << false;
        QTest::newRow("slashes") << "2024/03/05" << false;
        QTest::newRow("leading space") << " 2024-03-05" << false;
        QTest::newRow("trailing space") << "2024-03-05 " << false;
        QTest::newRow("time appended") << "2024-03-05T00:00" << false;
        QTest::newRow("offset appended") << "2024-03-05+01:00" << false;
        QTest::newRow("letter") << "2024-0a-05" << false;
        QTest::newRow("signed month") << "2024--3-05" << false;
        // Only ASCII digits count; other Unicode decimal digits are rejected.
        QTest::newRow("full-width digits") << QStringLiteral("２０２４-03-05") << false;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٢٠٢٤-03-05") << false;
        QTest::newRow("empty") << "" << false;
    }
    void dayKeyParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const std::optional<Instant> t = PragueCalendar::parseDayKey(text);
        QCOMPARE(t.has_value(), accepted);
        if (accepted) {
            // An accepted key parses to a Prague midnight and formats back to the same text.
            QCOMPARE(PragueCalendar::startOfDay(*t), *t);
            QCOMPARE(PragueCalendar::dayKey(*t), text);
        }
    }

    void dayKeyMatchesIcuFormatter_data()
    {
        QTest::addColumn<Instant>("instant");
        // A default-constructed Instant, the zero point of secondsSinceReference.
        QTest::newRow("reference date") << Instant();
        QTest::newRow("last second of a summer day") << utc(2024, 7, 1, 21, 59, 59);
        QTest::newRow("first second of a summer day") << utc(2024, 7, 1, 22);
        QTest::newRow("winter midnight") << utc(2024, 12, 31, 23);
        // ICU's yyyy pads to at least four digits and never cuts a longer year, so dayKey must
        // give 0005 and 12345 as well.
        QTest::newRow("year 5") << utc(5, 6, 1, 12);
        QTest::newRow("year 12345") << utc(12345, 6, 1, 12);
    }
    void dayKeyMatchesIcuFormatter()
    {
        QFETCH(Instant, instant);
        UErrorCode status = U_ZERO_ERROR;
        // en_US_POSIX keeps digits in ASCII. adoptCalendar takes ownership of the calendar, hence
        // release() on the unique_ptr from make().
        icu::SimpleDateFormat formatter(u"yyyy-MM-dd", icu::Locale("en_US_POSIX"), status);
        formatter.adoptCalendar(PragueCalendar::make().release());
        QVERIFY(U_SUCCESS(status));
        icu::UnicodeString expected;
        formatter.format(instant.toUDate(), expected);
        QCOMPARE(PragueCalendar::dayKey(instant), icuText(expected));
    }

    void threadsGetTheSameAnswers()
    {
        const QString expectedText = QStringLiteral("neděle 31. března 2024");
        std::atomic<int> wrong = 0;
        std::vector<std::thread> threads;
        for (int n = 0; n < 4; ++n) {
            // Four threads each check 2000 instants. Every failure is counted in an atomic, and
            // the test thread reads the count only after join.
            threads.emplace_back([&wrong, &expectedText, n] {
                for (int i = 0; i < 2000; ++i) {
                    const Instant start = utc(2024, 3, 30, 23);
                    // 82800 seconds is 23 hours, the full length of 31 March 2024, so each t falls
                    // inside that one Prague day and every call must give the same answers.
                    const Instant t = start.addingSeconds((i * 7 + n) % 82800);
                    if (PragueCalendar::startOfDay(t) != start
                        || PragueCalendar::dayKey(t) != QLatin1String("2024-03-31")
                        || PragueCalendar::parseDayKey(u"2024-03-31") != std::optional<Instant>(start)
                        || ReminderDates::text(t, QStringLiteral("EEEE d. MMMM yyyy")) != expectedText)
                        ++wrong;
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        // Read only after every thread has been joined.
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_GUILESS_MAIN(PragueCalendarTest)
#include "tst_prague_calendar.moc"
