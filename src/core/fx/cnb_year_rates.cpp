/*
 * Checks and stores one year's worth of ČNB tickets. `validate` first checks the year, the ticket
 * count and that no two tickets share a date, then hands each ticket to `validateTicket` with the
 * Prague day of reading and the record's `fetchedAt`. `toJson` and `fromJson` convert the record
 * to and from JSON; reading only checks JSON shape and leaves validation to `validate`.
 */
#include "core/fx/cnb_year_rates.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_text_format.h"
#include "foundation/json/record_json.h"
#include "foundation/prague_calendar.h"

#include <QSet>

namespace zorvik {

namespace {

void validateTicket(const CNBDailyRates &ticket, qint64 year, const QString &readDay, Instant fetchedAt)
{
    const std::optional<Instant> day = CNBDates::parse(ticket.rateDate, QStringLiteral("yyyy-MM-dd"));
    // The rate date must parse strictly and fall in the record's year on the Prague calendar; a
    // 2023 ticket in a 2024 record is refused.
    if (!day || PragueCalendar::fields(*day).year != year)
        throw CNBError::invalidData();
    // Both keys are "yyyy-MM-dd", so string order is date order: "2024-03-09" < "2024-03-10". A
    // ticket dated after the day the file was read is refused.
    if (ticket.requestedDate != ticket.rateDate || ticket.rateDate > readDay)
        throw CNBError::invalidData();
    if (ticket.fetchedAt != fetchedAt)
        throw CNBError::invalidData();
    // A ticket carries between 1 and 60 currency rows.
    if (ticket.rates.isEmpty() || ticket.rates.size() > 60)
        throw CNBError::invalidData();
    QSet<QString> codes;
    for (const CNBRate &row : ticket.rates) {
        // Duplicate codes are checked before the code's format, so a repeated row fails here
        // whatever its content.
        if (codes.contains(row.code))
            throw CNBError::invalidData();
        codes.insert(row.code);
        if (!CNBTextFormat::isCode(row.code) || row.amount < 1 || row.amount > 1000000)
            throw CNBError::invalidData();
        if (row.rate.isNaN() || row.rate.signum() <= 0)
            throw CNBError::invalidData();
    }
}

} // namespace

void CNBYearRates::validate() const
{
    if (year < 1991 || year > 2100)
        throw CNBError::invalidData();
    // At most 366 tickets, one per day of a leap year.
    if (packets.isEmpty() || packets.size() > 366)
        throw CNBError::invalidData();
    QSet<QString> days;
    for (const CNBDailyRates &ticket : packets)
        days.insert(ticket.rateDate);
    // Counting distinct dates catches duplicates: three tickets with two distinct dates give 2 ≠
    // 3.
    if (days.size() != packets.size())
        throw CNBError::invalidData();
    const QString readDay = PragueCalendar::dayKey(fetchedAt);
    for (const CNBDailyRates &ticket : packets)
        validateTicket(ticket, year, readDay, fetchedAt);
}

JsonValue CNBYearRates::toJson() const
{
    JsonArray list;
    list.reserve(packets.size());
    for (const CNBDailyRates &ticket : packets)
        list.append(ticket.toJson());
    return JsonObject{{QStringLiteral("year"), JsonValue::fromInt(year)},
                      {QStringLiteral("packets"), std::move(list)},
                      {QStringLiteral("fetchedAt"), recordjson::instant(fetchedAt)}};
}

std::optional<CNBYearRates> CNBYearRates::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    recordjson::Reader in{value.toObject()};
    CNBYearRates out;
    out.year = in.requiredInteger(u"year");
    const auto fetchedAt = in.instantValue(u"fetchedAt", true);
    const auto list = in.object.array(u"packets");
    // `fetchedAt` is dereferenced below only after this check.
    if (in.failed || !list)
        return std::nullopt;
    out.fetchedAt = *fetchedAt;
    out.packets.reserve(list->size());
    for (const JsonValue &item : *list) {
        // One undecodable ticket rejects the whole record.
        std::optional<CNBDailyRates> ticket = CNBDailyRates::fromJson(item);
        if (!ticket)
            return std::nullopt;
        out.packets.append(std::move(*ticket));
    }
    return out;
}

} // namespace zorvik
