#include "foundation/icu_prague_calendar.h"

#include "foundation/prague_calendar.h"

#include <cmath>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace zorvik {
namespace {

// The thread's calendar, cleared so no field or time of an earlier call survives.
icu::Calendar &threadCalendar()
{
    thread_local const std::unique_ptr<icu::GregorianCalendar> calendar = IcuPragueCalendar::make();
    calendar->clear();
    return *calendar;
}

icu::Calendar &calendarAt(Instant t)
{
    icu::Calendar &cal = threadCalendar();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(IcuPragueCalendar::udate(t), status);
    return cal;
}

int field(icu::Calendar &cal, UCalendarDateFields f)
{
    UErrorCode status = U_ZERO_ERROR;
    return cal.get(f, status);
}

// ICU counts months from 0; the fields count them from 1.
PragueDateFields dateFields(icu::Calendar &cal)
{
    return {field(cal, UCAL_EXTENDED_YEAR), field(cal, UCAL_MONTH) + 1, field(cal, UCAL_DATE),
            field(cal, UCAL_DAY_OF_WEEK)};
}

Instant timeOf(icu::Calendar &cal)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate u = cal.getTime(status);
    return Instant::fromUDate(u);
}

Instant adding(Instant t, UCalendarDateFields f, int amount)
{
    icu::Calendar &cal = calendarAt(t);
    UErrorCode status = U_ZERO_ERROR;
    cal.add(f, amount, status);
    return U_SUCCESS(status) ? timeOf(cal) : t;
}

// Midnight of the given fields on a cleared calendar; lenient, so out-of-range days roll over.
Instant midnight(icu::Calendar &cal, int year, int month, int day)
{
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, year);
    cal.set(UCAL_MONTH, month - 1);
    cal.set(UCAL_DATE, day);
    return timeOf(cal);
}

} // namespace

UDate IcuPragueCalendar::udate(Instant t)
{
    const UDate u = t.toUDate();
    return std::isnan(u) ? Instant().toUDate() : u;
}

std::unique_ptr<icu::GregorianCalendar> IcuPragueCalendar::make()
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString(u"Europe/Prague")), icu::Locale("cs", "CZ"), status);
    // Without ICU's calendar data no date of the application could be right.
    if (U_FAILURE(status))
        qFatal("ICU Gregorian calendar unavailable: %s", u_errorName(status));
    calendar->setFirstDayOfWeek(UCAL_MONDAY);
    calendar->setMinimalDaysInFirstWeek(4);
    return calendar;
}

Instant IcuPragueCalendar::startOfDay(Instant t)
{
    icu::Calendar &cal = calendarAt(t);
    const PragueDateFields f = dateFields(cal);
    return midnight(cal, f.year, f.month, f.day);
}

Instant IcuPragueCalendar::addingDays(Instant t, int days) { return adding(t, UCAL_DATE, days); }

Instant IcuPragueCalendar::addingMonths(Instant t, int months) { return adding(t, UCAL_MONTH, months); }

Instant IcuPragueCalendar::addingYears(Instant t, int years) { return adding(t, UCAL_YEAR, years); }

int IcuPragueCalendar::daysBetween(Instant from, Instant to)
{
    icu::Calendar &cal = calendarAt(from);
    UErrorCode status = U_ZERO_ERROR;
    const int days = cal.fieldDifference(IcuPragueCalendar::udate(to), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

int IcuPragueCalendar::monthsBetween(Instant from, Instant to)
{
    icu::Calendar &cal = calendarAt(from);
    UErrorCode status = U_ZERO_ERROR;
    const int months = cal.fieldDifference(IcuPragueCalendar::udate(to), UCAL_MONTH, status);
    return U_SUCCESS(status) ? months : 0;
}

PragueDateFields IcuPragueCalendar::fields(Instant t)
{
    return dateFields(calendarAt(t));
}

PragueWeek IcuPragueCalendar::isoWeek(Instant t)
{
    icu::Calendar &cal = calendarAt(t);
    return {field(cal, UCAL_YEAR_WOY), field(cal, UCAL_WEEK_OF_YEAR)};
}

DateInterval IcuPragueCalendar::weekInterval(Instant t)
{
    const PragueDateFields f = fields(t);
    // Days back to Monday: Monday 0, Tuesday 1, ... Sunday 6.
    const int back = (f.weekday + 5) % 7;
    icu::Calendar &cal = threadCalendar();
    const Instant start = midnight(cal, f.year, f.month, f.day - back);
    const Instant end = midnight(cal, f.year, f.month, f.day - back + 7);
    return {start, end};
}

DateInterval IcuPragueCalendar::monthInterval(Instant t)
{
    const PragueDateFields f = fields(t);
    icu::Calendar &cal = threadCalendar();
    const Instant start = midnight(cal, f.year, f.month, 1);
    const Instant end = midnight(cal, f.year, f.month + 1, 1);
    return {start, end};
}

std::optional<Instant> IcuPragueCalendar::dayStart(int year, int month, int day)
{
    // ICU's own range is about ±5.8 million years; stay well inside it.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < -1000000 || year > 1000000)
        return std::nullopt;
    icu::Calendar &cal = threadCalendar();
    const Instant start = midnight(cal, year, month, day);
    // A lenient calendar rolls 30 February into March (and skips the days of the
    // 1582 Julian-Gregorian change): the day exists only if it reads back unchanged.
    const PragueDateFields f = dateFields(cal);
    if (f.year != year || f.month != month || f.day != day)
        return std::nullopt;
    return start;
}

QString IcuPragueCalendar::dayKey(Instant t)
{
    icu::Calendar &cal = calendarAt(t);
    // Same text as an ICU "yyyy-MM-dd" formatter: year of era, at least four digits.
    return PragueCalendar::formatDayKey(field(cal, UCAL_YEAR), field(cal, UCAL_MONTH) + 1, field(cal, UCAL_DATE));
}

} // namespace zorvik
