/*
 * Converts a daily ticket to and from JSON with the recordjson helpers. fromJson gives nothing
 * when the value is not an object, when a required key is missing or of the wrong type, or when
 * any rate row is not an object holding a code, an integer amount and a decimal rate.
 */
#include "core/fx/cnb_daily_rates.h"

#include "foundation/json/record_json.h"

namespace zorvik {

JsonValue CNBDailyRates::toJson() const
{
    JsonArray rows;
    rows.reserve(rates.size());
    for (const CNBRate &r : rates) {
        rows.append(JsonObject{{QStringLiteral("code"), r.code},
                               {QStringLiteral("amount"), JsonValue::fromInt(r.amount)},
                               {QStringLiteral("rate"), recordjson::decimal(r.rate)}});
    }
    return JsonObject{{QStringLiteral("requestedDate"), requestedDate},
                      {QStringLiteral("rateDate"), rateDate},
                      {QStringLiteral("rates"), std::move(rows)},
                      {QStringLiteral("fetchedAt"), recordjson::instant(fetchedAt)}};
}

std::optional<CNBDailyRates> CNBDailyRates::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    recordjson::Reader in{value.toObject()};
    CNBDailyRates out;
    out.requestedDate = in.requiredText(u"requestedDate");
    out.rateDate = in.requiredText(u"rateDate");
    // fetchedAt is dereferenced below only after in.failed and rows have been checked.
    const auto fetchedAt = in.instantValue(u"fetchedAt", true);
    const auto rows = in.object.array(u"rates");
    if (in.failed || !rows)
        return std::nullopt;
    out.fetchedAt = *fetchedAt;
    out.rates.reserve(rows->size());
    for (const JsonValue &row : *rows) {
        if (!row.isObject())
            return std::nullopt;
        recordjson::Reader r{row.toObject()};
        CNBRate rate{r.requiredText(u"code"), r.requiredInteger(u"amount"), r.requiredDecimal(u"rate")};
        // One bad row refuses the whole ticket rather than being dropped.
        if (r.failed)
            return std::nullopt;
        out.rates.append(std::move(rate));
    }
    return out;
}

} // namespace zorvik
