#pragma once

// libical stays inside the platform layer: only the calendar backends include this.
#include "foundation/instant.h"
#include "platform/calendar/calendar_export_payload.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <libical/ical.h>
#include <memory>
#include <optional>

namespace zorvik::ical {

struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

inline const QString calendarName = QStringLiteral("Zorvik");
inline constexpr const char *calendarNameProperty = "X-WR-CALNAME";
inline constexpr const char *calendarIDProperty = "X-ZORVIK-CALENDAR-ID";

// The one place the payload becomes event fields: summary, description, URL, the Prague
// days as DATE values and at most one alarm at an absolute UTC instant (former alarms go).
// Used for new events and for rewrites alike; the UID is left as it is.
void writeEvent(icalcomponent *event, const CalendarExportPayload &payload);
// A new VEVENT of the payload with that UID.
Component newEvent(const CalendarExportPayload &payload, const QString &uid);
// An empty VCALENDAR; with an id, one of the application's own calendar files.
Component newCalendar(const std::optional<QString> &calendarID);

QByteArray text(icalcomponent *component);

// Where the calendar's top-level components lie in its text: [begin, end) byte ranges in
// file order, the calendar's own lines before the first and its closing line after the last.
struct CalendarLayout {
    qsizetype headerEnd = 0;
    qsizetype trailerStart = 0;
    QList<std::pair<qsizetype, qsizetype>> components;
};
// None when anything else lies between the components (a property after one, a second
// calendar): such text is only written whole.
std::optional<CalendarLayout> calendarLayout(const QByteArray &data);
// A VCALENDAR parsed without any error libical reports; none otherwise.
Component parseCalendar(const QByteArray &data);
// One component's text (a VEVENT, a VTIMEZONE) parsed alone, as strictly as parseCalendar.
Component parseComponent(QByteArrayView text);

// What the file calendar needs of an event in the plain shape writeEvent gives it (text
// values, DATE days, alarms at UTC instants), read straight from its text: parsing
// thousands of events with libical costs far more than the export that reads them. Only
// text that libical reads without an error and to the same values is accepted; any other
// event is left to libical.
struct PlainEvent {
    QByteArray uid;
    std::optional<QByteArray> url;
    QDate start;
    QDate end;
};
std::optional<PlainEvent> plainEvent(QByteArrayView text);
// As occurrenceCount for such an event: it never repeats.
int occurrenceCount(const PlainEvent &event, Instant from, Instant to);
// The value of a top-level X- property of the calendar.
std::optional<QString> xProperty(icalcomponent *calendar, const char *name);

QString uid(icalcomponent *event);
// The URL property's value (never found in the folded text); none without one.
std::optional<QUrl> eventUrl(icalcomponent *event);
// A rule or extra dates, or a detached instance of a repeating event.
bool repeats(icalcomponent *event);
bool isDetachedInstance(icalcomponent *event);
// The calendar's top-level components (events, zones, to-dos) in order.
QList<icalcomponent *> topLevelComponents(icalcomponent *calendar);

// How many occurrences of the event meet [from, to). DATE values are Prague days, floating
// times Prague's wall clock. A repeating master leaves out its excluded dates and the ones
// a detached instance replaces (`replaced`, their recurrence ids as instants).
int occurrenceCount(icalcomponent *event, Instant from, Instant to, const QSet<double> &replaced = {});
// The recurrence ids (as instants) of the detached instances among the events, by UID.
QHash<QString, QSet<double>> detachedInstances(const QList<icalcomponent *> &events);
// One entry per occurrence of every VEVENT of the calendar in [from, to), in file order.
QList<icalcomponent *> occurrencesIn(icalcomponent *calendar, Instant from, Instant to);

} // namespace zorvik::ical
