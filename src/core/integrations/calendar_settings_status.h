#pragma once

#include "platform/calendar/calendar_event_backend.h"

#include <QString>

namespace zorvik {

// Where the calendar section says the reminders go. It never asks the calendar for
// access: that is the export's business.
namespace CalendarSettingsStatus {

QString text(CalendarBackendKind kind, const QString &filePath);
// The file backend offers to open the folder of its file.
bool offersFolder(CalendarBackendKind kind);

} // namespace CalendarSettingsStatus

} // namespace zorvik
