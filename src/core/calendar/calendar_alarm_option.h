#pragma once

#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// When an exported event's alarm rings. The raw value is what the export sheet stores
// as the user's choice, so it never changes.
enum class CalendarAlarmOption { None, SameDay, OneDayBefore, ThreeDaysBefore, SevenDaysBefore };

QString calendarAlarmOptionRawValue(CalendarAlarmOption option);
// Exactly one of the five raw values (case-sensitive); else none.
std::optional<CalendarAlarmOption> calendarAlarmOptionFromRawValue(const QString &raw);
// The text of the alarm picker.
QString calendarAlarmOptionLabel(CalendarAlarmOption option);
QList<CalendarAlarmOption> allCalendarAlarmOptions();

// The alarm for an event on the Prague day of `date`: 09:00 Prague time, the option's
// number of days earlier. None for `None`, or when the calendar has no such time.
std::optional<Instant> calendarAlarmDate(CalendarAlarmOption option, Instant date);

} // namespace zorvik
