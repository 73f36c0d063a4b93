/*
 * Builds the export sheet's texts: the alarm chosen from its stored raw value, a note with the
 * alarm's Prague date that warns when that time has passed, and a sentence naming where the event
 * is written, which differs between the desktop calendar and the file store.
 */
#include "core/calendar/calendar_preview_texts.h"

#include "foundation/reminder_dates.h"

namespace zorvik::CalendarPreviewTexts {

CalendarAlarmOption chosenAlarm(const QString &raw)
{
    return calendarAlarmOptionFromRawValue(raw).value_or(CalendarAlarmOption::None);
}

std::optional<QString> alarmNote(CalendarAlarmOption alarm, Instant reminderDate, Instant now)
{
    // No alarm option, or a date the calendar cannot place, gives no note at all.
    const std::optional<Instant> at = calendarAlarmDate(alarm, reminderDate);
    if (!at)
        return std::nullopt;
    // Every alarm rings at 09:00 Prague time, so the hour is fixed text.
    QString note = QStringLiteral("Upozornění: ") + ReminderDates::text(*at, QStringLiteral("d. MMMM yyyy"))
                   + QStringLiteral(" v 9:00 (Praha).");
    // Compared at the exact instant, so on the alarm's own day the warning appears only after
    // 09:00 Prague time.
    if (*at < now)
        note += QStringLiteral(" Tento čas už uplynul; upozornění se nemusí zobrazit.");
    return note;
}

QString storeSentence(CalendarBackendKind kind)
{
    if (kind == CalendarBackendKind::DesktopCalendar)
        return QStringLiteral("Událost zapíšeme do samostatného kalendáře Zorvik mezi kalendáře tohoto počítače, "
                              "abychom ji později našli a upravili bez duplicit.");
    return QStringLiteral("Kalendář Zorvik je soubor v datech aplikace; do své kalendářové aplikace si ho přidáš "
                          "jednou (Nastavení → Oznámení).");
}

} // namespace zorvik::CalendarPreviewTexts
