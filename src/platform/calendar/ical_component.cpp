/*
 * Converts between export payloads and libical components and reads stored calendar text back.
 * writeEvent, newEvent and newCalendar build and serialise events; parseCalendar and
 * parseComponent turn text into components, refusing anything libical reads with errors or would
 * quietly alter. calendarLayout splits a file's bytes into header, top-level components and
 * trailer by offset, and plainEvent recognises event text simple enough to read without libical.
 * occurrenceCount and occurrencesIn count the occurrences meeting a half-open window [from, to) by
 * Prague days, with date arithmetic for simple rules and libical's iterator for the rest,
 * honouring RDATE, EXDATE and detached instances.
 */
#include "platform/calendar/ical_component.h"

#include "foundation/prague_calendar.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>
#include <array>

namespace zorvik::ical {

namespace {

// A rule that never reaches the window (every second since 1970) is cut here.
constexpr int maxRuleSteps = 100000;

// Built once and shared; the zone for DATE values, floating times and TZIDs Qt cannot resolve.
const QTimeZone &pragueZone()
{
    static const QTimeZone zone("Europe/Prague");
    return zone;
}

// Only the Prague calendar day is kept, e.g. 23:30 UTC on 1 March gives the DATE 2 March.
icaltimetype dateValue(Instant instant)
{
    const PragueDateFields fields = PragueCalendar::fields(instant);
    icaltimetype date = icaltime_null_date();
    date.year = fields.year;
    date.month = fields.month;
    date.day = fields.day;
    return date;
}

// A UTC DATE-TIME from the instant's whole Unix seconds.
icaltimetype utcValue(Instant instant)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(instant.unixSeconds()), 0,
                                         icaltimezone_get_utc_timezone());
}

// Removes and frees every property of that kind, not just the first.
void removeProperties(icalcomponent *component, icalproperty_kind kind)
{
    while (icalproperty *property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString tzidOf(icalproperty *property)
{
    if (!property)
        return {};
    icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return parameter ? QString::fromUtf8(icalparameter_get_tzid(parameter)) : QString();
}

// DATE values are Prague days; a named zone Qt does not know reads as Prague's.
std::optional<Instant> instantOf(const icaltimetype &time, const QString &tzid)
{
    // Null or invalid times name no instant.
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    // A DATE is the Prague midnight opening that day; none when PragueCalendar gives none.
    if (time.is_date)
        return PragueCalendar::dayStart(time.year, time.month, time.day);
    const QDate date(time.year, time.month, time.day);
    const QTime clock(time.hour, time.minute, time.second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    // UTC wins over any TZID; a valid named zone is used; floating times and unknown zones stay in
    // Prague.
    QTimeZone zone = pragueZone();
    if (icaltime_is_utc(time))
        zone = QTimeZone::utc();
    else if (!tzid.isEmpty()) {
        const QTimeZone named(tzid.toUtf8());
        if (named.isValid())
            zone = named;
    }
    return Instant::fromDateTime(QDateTime(date, clock, zone));
}

// How far apart the occurrences of a rule without BY parts or another calendar over a
// DATE start lie: a fixed number of days (daily, weekly) or months (monthly, yearly; a
// month without the start's day has none). Their days follow by date arithmetic, so those
// in a window are found without libical's steps, which cost microseconds each (a weekly
// rule of years ago has hundreds). None for any other rule.
struct RuleSpacing {
    int days = 0;
    int months = 0;
};

// E.g. FREQ=WEEKLY;INTERVAL=2 over a DATE start gives 14 days and FREQ=YEARLY gives 12 months.
// Refused: a DATE-TIME start, an interval below 1, RSCALE, a DATE-TIME UNTIL and any BY part.
std::optional<RuleSpacing> simpleSpacing(const icalrecurrencetype &rule, const icaltimetype &start)
{
    if (!start.is_date || rule.interval < 1 || (rule.rscale && *rule.rscale)
        || (!icaltime_is_null_time(rule.until) && !rule.until.is_date))
        return std::nullopt;
    for (const short *parts : {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
                               rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos}) {
        // An unused BY list starts with ICAL_RECURRENCE_ARRAY_MAX as its end mark.
        if (parts[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return std::nullopt;
    }
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE: return RuleSpacing{rule.interval, 0};
    case ICAL_WEEKLY_RECURRENCE: return RuleSpacing{7 * rule.interval, 0};
    case ICAL_MONTHLY_RECURRENCE: return RuleSpacing{0, rule.interval};
    case ICAL_YEARLY_RECURRENCE: return RuleSpacing{0, 12 * rule.interval};
    default: return std::nullopt;
    }
}

// Half-open overlap of an occurrence with [from, to). One with no length (end at or before start)
// counts when its start lies in the window. E.g. an all-day 1 March ending at 2 March midnight
// does not meet a window opening at 2 March midnight.
bool meets(Instant start, Instant end, Instant from, Instant to)
{
    if (start >= to)
        return false;
    return end > from || (end <= start && start >= from);
}

} // namespace

void writeEvent(icalcomponent *event, const CalendarExportPayload &payload)
{
    // DURATION goes too, so that only DTEND gives the length; the UID and any property not listed
    // stay.
    for (icalproperty_kind kind : {ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY, ICAL_URL_PROPERTY,
                                   ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY,
                                   ICAL_DTSTAMP_PROPERTY})
        removeProperties(event, kind);
    // Every alarm is dropped, so at most the one below remains.
    while (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
        icalcomponent_remove_component(event, alarm);
        icalcomponent_free(alarm);
    }

    // DTSTAMP is the time of writing.
    icalcomponent_add_property(event, icalproperty_new_dtstamp(utcValue(Instant::fromDateTime(
                                          QDateTime::currentDateTimeUtc()))));
    icalcomponent_add_property(event, icalproperty_new_summary(utf8(payload.title).constData()));
    icalcomponent_add_property(event, icalproperty_new_description(utf8(payload.notes).constData()));
    icalcomponent_add_property(event, icalproperty_new_url(payload.url.toEncoded().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstart(dateValue(payload.date)));
    icalcomponent_add_property(event, icalproperty_new_dtend(dateValue(payload.endDate)));
    if (payload.alarmDate) {
        icalcomponent *alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_description(utf8(payload.title).constData()));
        // An absolute trigger: the alarm time in UTC, not an offset from the start.
        icaltriggertype trigger = icaltriggertype_from_int(0);
        trigger.time = utcValue(*payload.alarmDate);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(event, alarm);
    }
}

Component newEvent(const CalendarExportPayload &payload, const QString &uid)
{
    Component event(icalcomponent_new_vevent());
    // The UID is set first; writeEvent never touches it.
    icalcomponent_set_uid(event.get(), utf8(uid).constData());
    writeEvent(event.get(), payload);
    return event;
}

// With a calendar id, two X properties carry calendarName and the id, which xProperty reads back;
// without one only VERSION and PRODID are set.
Component newCalendar(const std::optional<QString> &calendarID)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Zorvik//Zorvik//CS"));
    if (calendarID) {
        icalproperty *name = icalproperty_new_x(utf8(calendarName).constData());
        icalproperty_set_x_name(name, calendarNameProperty);
        icalcomponent_add_property(calendar.get(), name);
        icalproperty *id = icalproperty_new_x(utf8(*calendarID).constData());
        icalproperty_set_x_name(id, calendarIDProperty);
        icalcomponent_add_property(calendar.get(), id);
    }
    return calendar;
}

QByteArray text(icalcomponent *component)
{
    // The _r variant hands over a buffer the caller must free, done here after copying.
    char *raw = icalcomponent_as_ical_string_r(component);
    const QByteArray result(raw);
    icalmemory_free_buffer(raw);
    return result;
}

// Finds byte offsets without parsing values: headerEnd where the first top-level component begins
// (or the closing line when there is none), each component as [begin, end), and trailerStart at
// the closing END. For BEGIN:VCALENDAR, VERSION, one VEVENT, END:VCALENDAR, the header is the
// first two lines, the component runs through its END:VEVENT line, and the trailer is the last
// line.
std::optional<CalendarLayout> calendarLayout(const QByteArray &data)
{
    CalendarLayout layout;
    int depth = 0;
    qsizetype componentStart = -1;
    qsizetype lineStart = 0;
    while (lineStart < data.size()) {
        const qsizetype newline = data.indexOf('\n', lineStart);
        // Lines split at line feeds only; a carriage return stays inside its line, and a last line
        // without a newline still counts.
        const qsizetype lineEnd = newline < 0 ? data.size() : newline + 1;
        const QByteArrayView line = QByteArrayView(data).sliced(lineStart, lineEnd - lineStart);
        // Markers match regardless of case and need text after the colon.
        const bool begins = line.size() > 6 && qstrnicmp(line.data(), "BEGIN:", 6) == 0;
        const bool ends = line.size() > 4 && qstrnicmp(line.data(), "END:", 4) == 0;
        const qsizetype previousEnd = layout.components.isEmpty() ? -1 : layout.components.last().second;
        if (begins) {
            if (depth == 1) {
                // Bytes between two top-level components cannot be placed, so the layout is
                // refused; the same holds before the closing line below.
                if (previousEnd >= 0 && previousEnd != lineStart)
                    return std::nullopt;
                if (previousEnd < 0)
                    layout.headerEnd = lineStart;
                componentStart = lineStart;
            } else if (depth == 0 && layout.trailerStart > 0) {
                return std::nullopt;
            }
            ++depth;
        } else if (ends) {
            // An END with no open BEGIN.
            if (--depth < 0)
                return std::nullopt;
            if (depth == 1) {
                layout.components.append({componentStart, lineEnd});
            } else if (depth == 0) {
                if (layout.trailerStart > 0 || (previousEnd >= 0 && previousEnd != lineStart))
                    return std::nullopt;
                if (previousEnd < 0)
                    layout.headerEnd = lineStart;
                layout.trailerStart = lineStart;
            }
        }
        lineStart = lineEnd;
    }
    // Open components, or no closed outer component at all, give none.
    if (depth != 0 || layout.trailerStart == 0)
        return std::nullopt;
    return layout;
}

Component parseComponent(QByteArrayView text)
{
    // The copy is NUL-terminated for the C parser; text holding a NUL is refused because the
    // parser would stop there.
    const QByteArray terminated = text.toByteArray();
    if (terminated.contains('\0'))
        return nullptr;
    Component parsed(icalparser_parse_string(terminated.constData()));
    // Any error libical records in the parsed tree refuses it.
    if (!parsed || icalcomponent_count_errors(parsed.get()) > 0)
        return nullptr;
    return parsed;
}

namespace {

bool allDigits(QByteArrayView text)
{
    // True for empty text.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(QByteArrayView digits)
{
    // Used on at most four digits here, so the value fits.
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// libical reads any eight digits as a date; only real days are taken here.
std::optional<QDate> plainDate(QByteArrayView text)
{
    // E.g. 20240229 gives 29 February 2024, while 20230229 gives none.
    if (text.size() != 8 || !allDigits(text))
        return std::nullopt;
    const QDate date(number(text.first(4)), number(text.sliced(4, 2)), number(text.sliced(6, 2)));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

bool plainUtcTime(QByteArrayView text)
{
    // Exactly yyyyMMddTHHmmssZ with a real day and time, e.g. 20240301T083000Z; 24:00:00 is
    // refused.
    return text.size() == 16 && text[8] == 'T' && text[15] == 'Z' && plainDate(text.first(8))
           && allDigits(text.sliced(9, 6))
           && QTime::isValid(number(text.sliced(9, 2)), number(text.sliced(11, 2)), number(text.sliced(13, 2)));
}

// Calls `line` with each unfolded content line (a line feed, a carriage return before it,
// and the space or tab opening the next line go, as libical unfolds); stops at the first
// false. False as well for a control character, which libical would drop from the value.
template <typename Body>
bool forEachContentLine(QByteArrayView text, Body line)
{
    QByteArray joined;
    QByteArrayView current;
    bool folded = false;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype newline = text.indexOf('\n', at);
        if (newline < 0)
            newline = text.size();
        QByteArrayView physical = text.sliced(at, newline - at);
        at = newline + 1;
        if (physical.endsWith('\r'))
            physical.chop(1);
        // A line opening with a space or tab continues the previous one, minus that one character.
        const bool continues = !physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t');
        if (continues)
            physical = physical.sliced(1);
        for (char c : physical) {
            // Tabs count as control characters too, once the folding one is gone.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
        }
        if (continues) {
            // A continuation with no line before it is refused.
            if (current.isNull() && !folded)
                return false;
            // The first fold copies the line so far; while nothing is folded, views into `text`
            // are enough.
            if (!folded) {
                joined = current.toByteArray();
                folded = true;
            }
            joined += physical;
            continue;
        }
        // libical reads nothing after a blank line opened by a fold; any blank line is its to judge.
        if (physical.isEmpty())
            return false;
        // The previous logical line is handed over only when the next begins, since a fold could
        // still extend it.
        if ((folded || !current.isNull()) && !line(folded ? QByteArrayView(joined) : current))
            return false;
        current = physical;
        folded = false;
    }
    // Empty text calls nothing and succeeds.
    return (!folded && current.isNull()) || line(folded ? QByteArrayView(joined) : current);
}

} // namespace

// Accepts the text of one VEVENT, with optional VALARMs, only when each line is one libical reads
// to the same values; it then gives the UID, the DTSTART and DTEND days and any URL. Anything else
// gives none, leaving the text to libical.
std::optional<PlainEvent> plainEvent(QByteArrayView text)
{
    // The properties taken, each at most once: the libical readers take the first one.
    static constexpr std::array<const char *, 9> names{"UID",     "DTSTAMP", "SUMMARY", "DESCRIPTION", "URL",
                                                       "DTSTART", "DTEND",   "ACTION",  "TRIGGER"};
    // Where the current line stands; nothing may precede BEGIN:VEVENT or follow END:VEVENT.
    enum class Place { Before, Event, Alarm, After } place = Place::Before;
    // One bit per entry of names, e.g. SUMMARY is 1u << 2; alarms keep their own mask, cleared at
    // each BEGIN:VALARM.
    unsigned seen = 0;
    unsigned seenInAlarm = 0;
    PlainEvent event;
    const bool plain = forEachContentLine(text, [&](QByteArrayView line) {
        const qsizetype colon = line.indexOf(':');
        // A line needs a name before its first colon.
        if (colon <= 0)
            return false;
        const qsizetype semicolon = line.first(colon).indexOf(';');
        const QByteArrayView name = line.first(semicolon < 0 ? colon : semicolon);
        const QByteArrayView parameters =
            semicolon < 0 ? QByteArrayView() : line.sliced(semicolon + 1, colon - semicolon - 1);
        const QByteArrayView value = line.sliced(colon + 1);
        // libical refuses an empty value, and spaces around one it might read otherwise.
        if (value.isEmpty() || value.startsWith(' ') || value.endsWith(' '))
            return false;
        if (name == "BEGIN" || name == "END") {
            const bool begins = name == "BEGIN";
            // BEGIN and END lines take no parameters.
            if (!parameters.isNull())
                return false;
            if (place == Place::Before && begins && value == "VEVENT")
                place = Place::Event;
            else if (place == Place::Event && begins && value == "VALARM") {
                place = Place::Alarm;
                seenInAlarm = 0;
            } else if (place == Place::Alarm && !begins && value == "VALARM")
                place = Place::Event;
            else if (place == Place::Event && !begins && value == "VEVENT")
                place = Place::After;
            else
                return false;
            return true;
        }
        const auto known = std::find_if(names.begin(), names.end(), [&](const char *n) { return name == n; });
        if (known == names.end())
            return false;
        const unsigned bit = 1u << (known - names.begin());
        unsigned &taken = place == Place::Alarm ? seenInAlarm : seen;
        // A second copy of a property in the same component, or a property outside the event, is
        // refused.
        if ((taken & bit) != 0 || (place != Place::Event && place != Place::Alarm))
            return false;
        taken |= bit;
        if (place == Place::Alarm) {
            // In an alarm only ACTION:DISPLAY, a DESCRIPTION and an absolute UTC TRIGGER are
            // taken; any other known name is refused.
            if (name == "ACTION")
                return parameters.isNull() && value == "DISPLAY";
            if (name == "DESCRIPTION")
                return parameters.isNull();
            return name == "TRIGGER" && parameters == "VALUE=DATE-TIME" && plainUtcTime(value);
        }
        if (name == "DTSTART" || name == "DTEND") {
            // Only days written with exactly VALUE=DATE are taken.
            const std::optional<QDate> day = parameters == "VALUE=DATE" ? plainDate(value) : std::nullopt;
            if (!day)
                return false;
            (name == "DTSTART" ? event.start : event.end) = *day;
            return true;
        }
        if (!parameters.isNull())
            return false;
        // Their text is checked above but not kept.
        if (name == "SUMMARY" || name == "DESCRIPTION")
            return true;
        if (name == "DTSTAMP")
            return plainUtcTime(value);
        // Taken as they stand: without escapes, the text libical unescapes is the same.
        if ((name == "UID" || name == "URL") && !value.contains('\\')) {
            (name == "UID" ? event.uid : event.url.emplace()) = value.toByteArray();
            return true;
        }
        return false;
    });
    // UID, DTSTART and DTEND are required, and END:VEVENT must have been reached.
    if (!plain || place != Place::After || event.uid.isEmpty() || !event.start.isValid() || !event.end.isValid())
        return std::nullopt;
    return event;
}

// Counts the all-day event once when its span, from Prague midnight of the start day for
// start.daysTo(end) days, meets [from, to); e.g. 1 to 3 March spans two days. An end on or before
// the start gives a point that counts only when its start lies in the window.
int occurrenceCount(const PlainEvent &event, Instant from, Instant to)
{
    const std::optional<Instant> first =
        PragueCalendar::dayStart(event.start.year(), event.start.month(), event.start.day());
    if (!first)
        return 0;
    return meets(*first, PragueCalendar::addingDays(*first, int(event.start.daysTo(event.end))), from, to) ? 1 : 0;
}

Component parseCalendar(const QByteArray &data)
{
    // The parser reads up to a NUL and skips lines around the calendar: such bytes would
    // be lost on the next write.
    const QByteArray trimmed = data.trimmed();
    // A line before BEGIN:VCALENDAR or after END:VCALENDAR is refused; only surrounding whitespace
    // is allowed, and the markers must be upper-case.
    if (data.contains('\0') || !trimmed.startsWith("BEGIN:VCALENDAR") || !trimmed.endsWith("END:VCALENDAR"))
        return nullptr;
    Component parsed(icalparser_parse_string(data.constData()));
    // Only a single error-free VCALENDAR is accepted.
    if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT
        || icalcomponent_count_errors(parsed.get()) > 0)
        return nullptr;
    return parsed;
}

// The first X property with exactly that name; an empty string when it has no value, none when
// absent.
std::optional<QString> xProperty(icalcomponent *calendar, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        const char *propertyName = icalproperty_get_x_name(p);
        if (propertyName && qstrcmp(propertyName, name) == 0) {
            const char *value = icalproperty_get_x(p);
            return QString::fromUtf8(value ? value : "");
        }
    }
    return std::nullopt;
}

QString uid(icalcomponent *event)
{
    const char *value = icalcomponent_get_uid(event);
    return value ? QString::fromUtf8(value) : QString();
}

std::optional<QUrl> eventUrl(icalcomponent *event)
{
    // Only the first URL property is read, with QUrl's default tolerant parsing.
    icalproperty *property = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY);
    if (!property)
        return std::nullopt;
    const char *value = icalproperty_get_url(property);
    if (!value)
        return std::nullopt;
    return QUrl(QString::fromUtf8(value));
}

bool isDetachedInstance(icalcomponent *event)
{
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

bool repeats(icalcomponent *event)
{
    // A RECURRENCE-ID counts too, since such an event belongs to a series.
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
           || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) || isDetachedInstance(event);
}

// Direct children of any kind, in file order.
QList<icalcomponent *> topLevelComponents(icalcomponent *calendar)
{
    QList<icalcomponent *> components;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
        components.append(c);
    return components;
}

// Counts an event's occurrences meeting [from, to), leaving out starts listed in `replaced`; a
// missing or unreadable DTSTART gives 0.
int occurrenceCount(icalcomponent *event, Instant from, Instant to, const QSet<double> &replaced)
{
    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return 0;
    const icaltimetype start = icalproperty_get_dtstart(startProperty);
    const QString tzid = tzidOf(startProperty);
    const std::optional<Instant> first = instantOf(start, tzid);
    if (!first)
        return 0;

    // The length of one occurrence, in days for DATE values so that each keeps its days.
    int days = start.is_date ? 1 : 0;
    double seconds = 0;
    // A DATE start with a DATE end keeps the day difference, e.g. 1 to 3 March gives 2; a
    // DATE-TIME end gives a length in seconds and sets days to 0; no end leaves one day for a DATE
    // start and no length otherwise.
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (!icaltime_is_null_time(end)) {
        if (start.is_date && end.is_date) {
            days = int(QDate(start.year, start.month, start.day).daysTo(QDate(end.year, end.month, end.day)));
        } else if (const std::optional<Instant> last =
                       instantOf(end, tzidOf(icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)))) {
            seconds = last->secondsSince(*first);
            days = 0;
        }
    }
    // A DATE occurrence ends `days` Prague days after its own midnight, so day lengths hold across
    // DST changes; a timed one ends `seconds` after its start.
    const auto endOf = [&](const icaltimetype &occurrence, Instant at) {
        if (occurrence.is_date) {
            const std::optional<Instant> e = PragueCalendar::dayStart(occurrence.year, occurrence.month,
                                                                     occurrence.day);
            return e ? PragueCalendar::addingDays(*e, days) : at;
        }
        return at.addingSeconds(seconds);
    };

    // Without RRULE or RDATE there is one occurrence; EXDATE is not read then.
    if (!icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
        && !icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY))
        return meets(*first, endOf(start, *first), from, to) ? 1 : 0;

    // Starts of every occurrence, keyed by instant so rules and dates that agree count once.
    QHash<double, icaltimetype> starts;
    // The DTSTART itself is entered before any rule.
    starts.insert(first->secondsSinceReference(), start);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        const QDate firstDay(start.year, start.month, start.day);
        if (const std::optional<RuleSpacing> spacing = simpleSpacing(rule, start); spacing && firstDay.isValid()) {
            // Occurrences that end before the window are never listed.
            const PragueDateFields f = PragueCalendar::fields(from);
            // E.g. from on 10 March with days 1 gives 8 March.
            const QDate lowest = QDate(f.year, f.month, f.day).addDays(-std::max(days, 0) - 1);
            const bool bounded = !icaltime_is_null_time(rule.until);
            const QDate until(rule.until.year, rule.until.month, rule.until.day);
            // `listed` counts the occurrences libical would have stepped through.
            qint64 k = 0;
            qint64 listed = 0;
            // Jumps over whole steps before lowest while still counting them, so COUNT stays
            // right. E.g. weekly from 1 January with lowest 8 March: 67 days give (67 + 6) / 7 =
            // 10 skipped, and the first day tried is 11 March.
            if (spacing->days > 0 && firstDay < lowest)
                k = listed = (firstDay.daysTo(lowest) + spacing->days - 1) / spacing->days;
            // Stops after maxRuleSteps listed occurrences or at COUNT; k has its own bound, since
            // months missing the start's day list nothing.
            for (; listed < maxRuleSteps && k < 4 * maxRuleSteps && (rule.count <= 0 || listed < rule.count); ++k) {
                QDate day;
                if (spacing->days > 0) {
                    day = firstDay.addDays(k * spacing->days);
                } else {
                    // Months count from the first, e.g. 31 January monthly tries 31 February
                    // (skipped, not listed), then 31 March; 29 February yearly falls on leap years
                    // only.
                    const qint64 month = firstDay.month() - 1 + k * spacing->months;
                    day = QDate(firstDay.year() + int(month / 12), int(month % 12) + 1, firstDay.day());
                    if (!day.isValid())
                        continue;
                }
                ++listed;
                // Ends at UNTIL, compared as a day, or at the first start at or past to.
                if (bounded && day > until)
                    break;
                const std::optional<Instant> at = PragueCalendar::dayStart(day.year(), day.month(), day.day());
                if (!at || *at >= to)
                    break;
                // Listed before the window: counted toward COUNT but not stored.
                if (day < lowest)
                    continue;
                // The occurrence keeps the start's other fields, so it stays a DATE.
                icaltimetype occurrence = start;
                occurrence.year = day.year();
                occurrence.month = day.month();
                occurrence.day = day.day();
                starts.insert(at->secondsSinceReference(), occurrence);
            }
            continue;
        }
        // Any other rule is stepped by libical from the start, up to maxRuleSteps occurrences,
        // stopping at the rule's end or at the first start at or past to.
        icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
        if (!it)
            continue;
        for (int step = 0; step < maxRuleSteps; ++step) {
            const icaltimetype next = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(next))
                break;
            // Each step is read in the DTSTART's zone.
            const std::optional<Instant> at = instantOf(next, tzid);
            if (!at || *at >= to)
                break;
            starts.insert(at->secondsSinceReference(), next);
        }
        icalrecur_iterator_free(it);
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype date = icalproperty_get_rdate(p);
        // An RDATE period contributes its start.
        const icaltimetype time = icaltime_is_null_time(date.time) ? date.period.start : date.time;
        if (const std::optional<Instant> at = instantOf(time, tzidOf(p)))
            starts.insert(at->secondsSinceReference(), time);
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        // An EXDATE removes the start with the same instant, whether it came from DTSTART, a rule
        // or an RDATE.
        if (const std::optional<Instant> at = instantOf(icalproperty_get_exdate(p), tzidOf(p)))
            starts.remove(at->secondsSinceReference());
    }
    int count = 0;
    for (auto it = starts.constBegin(); it != starts.constEnd(); ++it) {
        // Starts replaced by detached instances are counted with those instances instead.
        if (replaced.contains(it.key()))
            continue;
        // Keys are seconds since the reference point, turned back into an instant.
        const Instant at(it.key());
        if (meets(at, endOf(*it, at), from, to))
            ++count;
    }
    return count;
}

// Maps each UID to the instants its RECURRENCE-ID components replace; several detached instances
// of one series collect under the same UID.
QHash<QString, QSet<double>> detachedInstances(const QList<icalcomponent *> &events)
{
    QHash<QString, QSet<double>> replaced;
    for (icalcomponent *c : events) {
        icalproperty *id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (!id)
            continue;
        if (const std::optional<Instant> at = instantOf(icalproperty_get_recurrenceid(id), tzidOf(id)))
            replaced[uid(c)].insert(at->secondsSinceReference());
    }
    return replaced;
}

// Each event appears once per occurrence in the window, in calendar order; a detached instance
// counts as itself, and its master without the starts it replaces.
QList<icalcomponent *> occurrencesIn(icalcomponent *calendar, Instant from, Instant to)
{
    QList<icalcomponent *> events;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        events.append(c);
    // Detached instances stand in for the master's occurrences they name.
    const QHash<QString, QSet<double>> replaced = detachedInstances(events);
    QList<icalcomponent *> found;
    for (icalcomponent *c : events) {
        const int count = occurrenceCount(c, from, to, isDetachedInstance(c) ? QSet<double>() : replaced.value(uid(c)));
        for (int i = 0; i < count; ++i)
            found.append(c);
    }
    return found;
}

} // namespace zorvik::ical
