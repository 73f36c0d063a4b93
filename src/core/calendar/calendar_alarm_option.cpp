/*
 * Maps each alarm option to its stored raw value, its picker label and its day offset through one
 * static table, and computes when the alarm rings. The rows must follow the enum's declaration
 * order, because entry() indexes the table by the enum's integer value. calendarAlarmDate takes
 * the start of the event's Prague day, moves it by the option's offset and then sets 09:00 through
 * an ICU Gregorian calendar from ReminderDates. The raw-value lookups and the list of all options
 * come from the shared raw-value helpers over the same table.
 */
#include "core/calendar/calendar_alarm_option.h"

#include "foundation/prague_calendar.h"
#include "foundation/raw_value_lookup.h"
#include "foundation/reminder_dates.h"

#include <array>
#include <cmath>

namespace zorvik {

namespace {

struct AlarmEntry {
    CalendarAlarmOption value;
    QString rawValue;
    QString label;
    // Days added to the event's day, zero or negative; none only for the no-alarm option.
    std::optional<int> dayOffset;
};

const std::array<AlarmEntry, 5> &alarms()
{
    using A = CalendarAlarmOption;
    static const std::array<AlarmEntry, 5> table{{
        {A::None, QStringLiteral("none"), QStringLiteral("Bez upozornění"), std::nullopt},
        {A::SameDay, QStringLiteral("sameDay"), QStringLiteral("V den události v 9:00"), 0},
        {A::OneDayBefore, QStringLiteral("oneDayBefore"), QStringLiteral("1 den předem v 9:00"), -1},
        {A::ThreeDaysBefore, QStringLiteral("threeDaysBefore"), QStringLiteral("3 dny předem v 9:00"), -3},
        {A::SevenDaysBefore, QStringLiteral("sevenDaysBefore"), QStringLiteral("7 dní předem v 9:00"), -7},
    }};
    return table;
}

const AlarmEntry &entry(CalendarAlarmOption option)
{
    return alarms()[static_cast<size_t>(option)];
}

bool isFinite(Instant t)
{
    return std::isfinite(t.secondsSinceReference());
}

} // namespace

QString calendarAlarmOptionRawValue(CalendarAlarmOption option)
{
    return entry(option).rawValue;
}

std::optional<CalendarAlarmOption> calendarAlarmOptionFromRawValue(const QString &raw)
{
    return caseForRawValue(alarms(), raw);
}

QString calendarAlarmOptionLabel(CalendarAlarmOption option)
{
    return entry(option).label;
}

QList<CalendarAlarmOption> allCalendarAlarmOptions()
{
    return casesOf(alarms());
}

std::optional<Instant> calendarAlarmDate(CalendarAlarmOption option, Instant date)
{
    const std::optional<int> offset = entry(option).dayOffset;
    // A NaN or infinite instant yields no alarm instead of reaching the calendar arithmetic.
    if (!offset || !isFinite(date))
        return std::nullopt;
    // Example: an event on 10 March with SevenDaysBefore gives the start of 3 March in Prague.
    const Instant day = PragueCalendar::addingDays(PragueCalendar::startOfDay(date), *offset);
    if (!isFinite(day))
        return std::nullopt;

    // 09:00 on the wall clock of that day, also when a daylight-saving change falls on it.
    std::unique_ptr<icu::GregorianCalendar> calendar = ReminderDates::calendar();
    // A 09:00 that the clock skipped becomes the next valid time, and a repeated 09:00 takes its
    // first occurrence.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    UErrorCode status = U_ZERO_ERROR;
    // status passes through setTime and getTime and is checked only once, after both.
    calendar->setTime(day.toUDate(), status);
    calendar->set(UCAL_HOUR_OF_DAY, 9);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate alarm = calendar->getTime(status);
    if (U_FAILURE(status) || !std::isfinite(alarm))
        return std::nullopt;
    return Instant::fromUDate(alarm);
}

} // namespace zorvik
