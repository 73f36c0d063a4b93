#pragma once

#include "platform/calendar/calendar_export_payload.h"

#include <QByteArray>

namespace zorvik {

// iCalendar text of exported events.
class CalendarIcs {
public:
    CalendarIcs() = delete;

    // A calendar file holding just this event, for saving it where the user wants.
    static QByteArray singleEvent(const CalendarExportPayload &payload);
};

} // namespace zorvik
