#include "foundation/prague_calendar.h"

#include <cmath>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace zorvik {
namespace {

// NaN would reach ICU's double-to-int conversions; it is read as the reference date.
UDate toUDate(Instant t)
{
    const UDate u = t.toUDate();
    return std::isnan(u) ? Instant().toUDate() : u;
}

// The thread's calendar, cleared so no field or time of an earlier call survives.
icu::Calendar &threadCalendar()
{
    thread_local const std::unique_ptr<icu::GregorianCalendar> calendar = PragueCalendar::make();
    calendar->clear();
    return *calendar;
}

icu::Calendar &calendarAt(Instant t)
{
    icu::Calendar &cal = threadCalendar();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toUDate(t), status);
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

void appendPadded(QString &out, int value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out.append(QLatin1Char('0'));
    out.append(digits);
}

int asciiNumber(QStringView text, qsizetype from, qsizetype length)
{
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::unique_ptr<icu::GregorianCalendar> PragueCalendar::make()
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

Instant PragueCalendar::startOfDay(Instant t)
{
    icu::Calendar &cal = calendarAt(t);
    const PragueDateFields f = dateFields(cal);
    return midnight(cal, f.year, f.month, f.day);
}

Instant PragueCalendar::addingDays(Instant t, int days) { return adding(t, UCAL_DATE, days); }

Instant PragueCalendar::addingMonths(Instant t, int months) { return adding(t, UCAL_MONTH, months); }

Instant PragueCalendar::addingYears(Instant t, int years) { return adding(t, UCAL_YEAR, years); }

int PragueCalendar::daysBetween(Instant from, Instant to)
{
    icu::Calendar &cal = calendarAt(from);
    UErrorCode status = U_ZERO_ERROR;
    const int days = cal.fieldDifference(toUDate(to), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

PragueDateFields PragueCalendar::fields(Instant t)
{
    return dateFields(calendarAt(t));
}

PragueWeek PragueCalendar::isoWeek(Instant t)
{
    icu::Calendar &cal = calendarAt(t);
    return {field(cal, UCAL_YEAR_WOY), field(cal, UCAL_WEEK_OF_YEAR)};
}

DateInterval PragueCalendar::weekInterval(Instant t)
{
    const PragueDateFields f = fields(t);
    // Days back to Monday: Monday 0, Tuesday 1, ... Sunday 6.
    const int back = (f.weekday + 5) % 7;
    icu::Calendar &cal = threadCalendar();
    const Instant start = midnight(cal, f.year, f.month, f.day - back);
    const Instant end = midnight(cal, f.year, f.month, f.day - back + 7);
    return {start, end};
}

DateInterval PragueCalendar::monthInterval(Instant t)
{
    const PragueDateFields f = fields(t);
    icu::Calendar &cal = threadCalendar();
    const Instant start = midnight(cal, f.year, f.month, 1);
    const Instant end = midnight(cal, f.year, f.month + 1, 1);
    return {start, end};
}

std::optional<Instant> PragueCalendar::dayStart(int year, int month, int day)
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

QString PragueCalendar::dayKey(Instant t)
{
    icu::Calendar &cal = calendarAt(t);
    // Same text as an ICU "yyyy-MM-dd" formatter: year of era, at least four digits.
    const int year = field(cal, UCAL_YEAR);
    const int month = field(cal, UCAL_MONTH) + 1;
    const int day = field(cal, UCAL_DATE);
    QString key;
    key.reserve(10);
    appendPadded(key, year, 4);
    key.append(QLatin1Char('-'));
    appendPadded(key, month, 2);
    key.append(QLatin1Char('-'));
    appendPadded(key, day, 2);
    return key;
}

std::optional<Instant> PragueCalendar::parseDayKey(QStringView text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return std::nullopt;
    const int year = asciiNumber(text, 0, 4);
    const int month = asciiNumber(text, 5, 2);
    const int day = asciiNumber(text, 8, 2);
    // Year 0000 would be 1 BC, which dayKey writes as 0001: no canonical key names it.
    if (year < 1 || month < 0 || day < 0)
        return std::nullopt;
    return dayStart(year, month, day);
}

} // namespace zorvik
