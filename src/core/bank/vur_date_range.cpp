/*
 * Holds an inclusive span of Prague days, with both ends snapped to the start of their day. Only
 * the public constructor checks the order; recent, split and fromJson build through Unchecked.
 */
#include "core/bank/vur_date_range.h"

#include "core/bank/vur_api_error.h"
#include "foundation/prague_calendar.h"

namespace zorvik {

VurDateRange::VurDateRange(Instant start, Instant end)
    : m_start(PragueCalendar::startOfDay(start)), m_end(PragueCalendar::startOfDay(end))
{
    // Compared after snapping, so two instants on the same day, in either order, give a one-day
    // range.
    if (m_start > m_end)
        throw VurAPIError::invalidRange();
}

VurDateRange VurDateRange::recent(Instant now)
{
    const Instant today = PragueCalendar::startOfDay(now);
    // Today and the 29 days before it, 30 days in all.
    return VurDateRange(Unchecked{}, PragueCalendar::addingDays(today, -29), today);
}

std::optional<std::pair<VurDateRange, VurDateRange>> VurDateRange::split() const
{
    const int days = PragueCalendar::daysBetween(m_start, m_end);
    // A one-day range (days == 0) cannot be halved and gives nullopt.
    if (days <= 0)
        return std::nullopt;
    // Halves without overlap: with 9 days between the ends (10 inclusive), middle is start+4,
    // giving start..start+4 and start+5..end, five days each.
    const Instant middle = PragueCalendar::addingDays(m_start, days / 2);
    return std::pair{VurDateRange(Unchecked{}, m_start, middle),
                     VurDateRange(Unchecked{}, PragueCalendar::addingDays(middle, 1), m_end)};
}

} // namespace zorvik

#include "foundation/json/record_json.h"

namespace zorvik {

JsonValue VurDateRange::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("start"), recordjson::instant(m_start));
    o.insert(QStringLiteral("end"), recordjson::instant(m_end));
    return o;
}

std::optional<VurDateRange> VurDateRange::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    const auto start = r.instantValue(u"start", true);
    const auto end = r.instantValue(u"end", true);
    if (r.failed)
        return std::nullopt;
    return VurDateRange(Unchecked{}, *start, *end);
}

} // namespace zorvik
