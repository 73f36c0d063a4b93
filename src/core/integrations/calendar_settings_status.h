#pragma once

#include "platform/calendar/calendar_event_backend.h"

#include <QString>

namespace zorvik {

// Where the calendar section says the reminders go. It never asks the calendar for
// access: that is the export's business.
namespace CalendarSettingsStatus {

// The file is made by the first export: until then the line says so.
QString text(CalendarBackendKind kind, const QString &filePath, bool fileExists);
// The file backend offers to open the folder of its file once there is a file to add.
bool offersFolder(CalendarBackendKind kind, bool fileExists);

} // namespace CalendarSettingsStatus

} // namespace zorvik
