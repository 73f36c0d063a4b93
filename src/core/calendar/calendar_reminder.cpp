/*
 * Translates reminder kinds and origins to and from their raw texts through two static tables;
 * lookup by text and the list of all cases come from the shared raw-value helpers over the same
 * tables.
 */
#include "core/calendar/calendar_reminder.h"

#include "foundation/raw_value_lookup.h"

#include <array>

namespace zorvik {

namespace {

struct KindEntry {
    CalendarReminder::Kind value;
    QString rawValue;
};

struct OriginEntry {
    CalendarReminder::Origin value;
    QString rawValue;
};

// Rows stand in enum order because the raw-value getters index them by the enum's integer value,
// so a new enumerator needs its row at the same place.
const std::array<KindEntry, 2> &kinds()
{
    using K = CalendarReminder::Kind;
    static const std::array<KindEntry, 2> table{{
        {K::Subscription, QStringLiteral("subscription")},
        {K::Tax, QStringLiteral("tax")},
    }};
    return table;
}

// Origins carry no label here; the words shown on exported events come from
// calendarReminderOriginText.
const std::array<OriginEntry, 3> &origins()
{
    using O = CalendarReminder::Origin;
    static const std::array<OriginEntry, 3> table{{
        {O::Demo, QStringLiteral("demo")},
        {O::Estimate, QStringLiteral("estimate")},
        {O::Template, QStringLiteral("template")},
    }};
    return table;
}

} // namespace

QString calendarReminderKindRawValue(CalendarReminder::Kind kind)
{
    return kinds()[static_cast<size_t>(kind)].rawValue;
}

std::optional<CalendarReminder::Kind> calendarReminderKindFromRawValue(const QString &raw)
{
    return caseForRawValue(kinds(), raw);
}

QList<CalendarReminder::Kind> allCalendarReminderKinds()
{
    return casesOf(kinds());
}

QString calendarReminderOriginRawValue(CalendarReminder::Origin origin)
{
    return origins()[static_cast<size_t>(origin)].rawValue;
}

std::optional<CalendarReminder::Origin> calendarReminderOriginFromRawValue(const QString &raw)
{
    return caseForRawValue(origins(), raw);
}

} // namespace zorvik
