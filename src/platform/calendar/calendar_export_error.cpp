#include "platform/calendar/calendar_export_error.h"

namespace zorvik {

const char *CalendarExportError::what() const noexcept
{
    switch (m_kind) {
    case Kind::denied: return "calendar access denied";
    case Kind::noCalendar: return "no own calendar";
    case Kind::ownershipChanged: return "calendar event ownership changed";
    case Kind::duplicate: return "duplicate calendar events";
    case Kind::operationFailed: return "calendar operation failed";
    }
    return "calendar export error";
}

} // namespace zorvik
