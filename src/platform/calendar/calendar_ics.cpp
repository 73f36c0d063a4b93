/*
 * Wraps one new event, with a random UID, in a calendar that has none of the X properties naming a
 * calendar, and serialises it.
 */
#include "platform/calendar/calendar_ics.h"

#include "platform/calendar/ical_component.h"

#include <QUuid>

namespace zorvik {

QByteArray CalendarIcs::singleEvent(const CalendarExportPayload &payload)
{
    ical::Component calendar = ical::newCalendar(std::nullopt);
    icalcomponent_add_component(calendar.get(),
                                ical::newEvent(payload, QUuid::createUuid().toString(QUuid::WithoutBraces)).release());
    return ical::text(calendar.get());
}

} // namespace zorvik
