#pragma once

// Whether libical reads an event's text as the plain reading did: shared by the test and
// the fuzz target, which must judge alike.
#include "platform/calendar/ical_component.h"
#include "support/prague_times.h"

#include <QScopeGuard>
#include <libical/ical.h>

namespace zorvik {

inline QDate icalDay(const icaltimetype &time)
{
    return time.is_date ? QDate(time.year, time.month, time.day) : QDate();
}

// How libical reads the text otherwise than the plain reading did; empty when alike.
inline QString plainEventDisagreement(const QByteArray &text, const ical::PlainEvent &read)
{
    icalcomponent *event = icalparser_parse_string(text.constData());
    if (!event)
        return QStringLiteral("libical reads nothing");
    const auto release = qScopeGuard([&] { icalcomponent_free(event); });
    if (icalcomponent_count_errors(event) > 0 || icalcomponent_isa(event) != ICAL_VEVENT_COMPONENT)
        return QStringLiteral("libical reports an error");
    if (read.uid != QByteArray(icalcomponent_get_uid(event)))
        return QStringLiteral("UID");
    icalproperty *url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY);
    if (read.url.has_value() != (url != nullptr) || (url && *read.url != QByteArray(icalproperty_get_url(url))))
        return QStringLiteral("URL");
    if (read.start != icalDay(icalcomponent_get_dtstart(event)) || read.end != icalDay(icalcomponent_get_dtend(event)))
        return QStringLiteral("days");
    // The same occurrences as the parsed event in windows around its days.
    for (const auto &[from, to] : {std::pair("2025-03-05", "2025-03-06"), std::pair("2025-03-06", "2025-04-01"),
                                   std::pair("2025-04-01", "2025-04-02"), std::pair("2025-04-02", "2026-01-01"),
                                   std::pair("2024-01-01", "2025-03-05")}) {
        const Instant a = pragueDay(QString::fromLatin1(from));
        const Instant b = pragueDay(QString::fromLatin1(to));
        if (ical::occurrenceCount(read, a, b) != ical::occurrenceCount(event, a, b))
            return QStringLiteral("occurrences from %1").arg(QString::fromLatin1(from));
    }
    return {};
}

} // namespace zorvik
