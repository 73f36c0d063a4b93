#pragma once

#include "core/calendar/calendar_alarm_option.h"
#include "foundation/instant.h"
#include "platform/calendar/calendar_event_backend.h"

#include <QString>
#include <optional>

namespace zorvik {

// The texts of the export sheet that depend on the alarm, the clock or the calendar store.
namespace CalendarPreviewTexts {

inline const QString settingsKey = QStringLiteral("zorvik.calendar.alarmOption");

// A stored text that names no option counts as no alarm.
CalendarAlarmOption chosenAlarm(const QString &raw);
// "Upozornění: …" with the past-time sentence when the alarm is already behind `now`;
// none without an alarm.
std::optional<QString> alarmNote(CalendarAlarmOption alarm, Instant reminderDate, Instant now);
// Where the event goes, for the store this computer uses.
QString storeSentence(CalendarBackendKind kind);

} // namespace CalendarPreviewTexts

} // namespace zorvik
