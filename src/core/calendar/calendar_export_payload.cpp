/*
 * Builds the calendar event for one reminder: a title and notes marked with the product name and
 * the origin of the date, a whole Prague day, an optional alarm, and a key and URL made from a
 * fingerprint of the reminder's id.
 */
#include "core/calendar/calendar_export_payload.h"

#include "core/bank/vur_secret.h"
#include "foundation/prague_calendar.h"

namespace zorvik {

QString calendarReminderOriginText(CalendarReminder::Origin origin)
{
    switch (origin) {
    case CalendarReminder::Origin::Demo: return QStringLiteral("ukázka");
    case CalendarReminder::Origin::Estimate: return QStringLiteral("odhad");
    case CalendarReminder::Origin::Template: return QStringLiteral("šablona · ověř si termín");
    }
    // Reached only for a value outside the three enumerators, which then gives an empty origin
    // text.
    return {};
}

CalendarExportPayload calendarExportPayload(const CalendarReminder &reminder, CalendarAlarmOption alarm)
{
    const QString product = QStringLiteral("Zorvik · ");
    const QString origin = calendarReminderOriginText(reminder.origin);
    CalendarExportPayload payload;
    payload.key = VurSecret::fingerprint(reminder.id);
    // exportTitle replaces title when set; example: title "X" with origin Estimate gives "Zorvik ·
    // X (odhad)".
    payload.title = product + reminder.exportTitle.value_or(reminder.title) + QStringLiteral(" (") + origin
                    + QLatin1Char(')');
    payload.date = PragueCalendar::startOfDay(reminder.date);
    // The event ends at the start of the next Prague day, so it covers exactly that one day.
    payload.endDate = PragueCalendar::addingDays(payload.date, 1);
    payload.notes = product + origin + QLatin1Char('\n') + reminder.detail + QLatin1Char('\n')
                    + QStringLiteral("Připomínka k ověření, ne potvrzení platby ani výpočet povinnosti.");
    payload.url = QUrl(QStringLiteral("zorvik://calendar/v1/") + payload.key);
    // The alarm is computed from the reminder's own date, not from the day start above.
    payload.alarmDate = calendarAlarmDate(alarm, reminder.date);
    return payload;
}

} // namespace zorvik
