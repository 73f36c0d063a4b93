#pragma once

#include "core/calendar/calendar_alarm_option.h"
#include "core/calendar/calendar_reminder.h"
#include "platform/calendar/calendar_export_payload.h"

#include <QString>

namespace zorvik {

// How an exported event names where the reminder's date comes from.
QString calendarReminderOriginText(CalendarReminder::Origin origin);

// The event of one reminder. Its key and URL depend on the reminder's id alone, so a
// later export finds the same event whatever else changed.
CalendarExportPayload calendarExportPayload(const CalendarReminder &reminder, CalendarAlarmOption alarm);

} // namespace zorvik
