/*
 * Formats, checks and serialises the log record of a fired currency alert. Delivery states map to
 * fixed raw strings through one name table whose order follows the enum. `message` builds the
 * Czech notification text from the currency, rate, condition, threshold and rate date. `isValid`
 * reuses the rule's own checks for the fields an event shares with a rule. `fromJson` only decodes
 * and leaves validation to `isValid`.
 */
#include "core/fx/currency_alert_event.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/currency_catalog.h"
#include "foundation/json/record_json.h"
#include "foundation/reminder_dates.h"

#include <array>

namespace zorvik {

namespace {

// Indexed by the Delivery value, so the order here must match the enum's order.
constexpr std::array deliveryNames{u"inApp", u"pending", u"sent", u"blocked", u"failed"};

} // namespace

QString CurrencyAlertEvent::deliveryRawValue(Delivery delivery)
{
    // Example: Delivery::sent has value 2 and maps to "sent".
    return QString::fromUtf16(deliveryNames[size_t(delivery)]);
}

std::optional<CurrencyAlertEvent::Delivery> CurrencyAlertEvent::deliveryFromRawValue(const QString &raw)
{
    // A linear search, so the index found converts straight back to the enum; an unknown string
    // gives nullopt.
    for (size_t i = 0; i < deliveryNames.size(); ++i) {
        if (raw == QStringView(deliveryNames[i]))
            return Delivery(i);
    }
    return std::nullopt;
}

QString CurrencyAlertEvent::message() const
{
    // Example: "2026-03-12" prints as "12.03.2026"; a date that does not parse is shown as its raw
    // text.
    const auto day = CNBDates::parse(rateDate, QStringLiteral("yyyy-MM-dd"));
    const QString dayText = day ? ReminderDates::text(*day, QStringLiteral("dd.MM.yyyy")) : rateDate;
    return QStringLiteral("1 ") + currency + QStringLiteral(" = ") + CurrencyCatalog::rateText(rate)
           + QStringLiteral(" Kč · ") + CurrencyAlertRule::conditionTitle(condition).toLower() + QLatin1Char(' ')
           + CurrencyCatalog::rateText(threshold) + QStringLiteral(" Kč · kurz z ") + dayText;
}

bool CurrencyAlertEvent::isValid() const
{
    // A throwaway rule with a fresh id, enabled and without lastRateDate, so only its currency and
    // threshold checks decide the result.
    const CurrencyAlertRule asRule{QUuid::createUuid(), currency, condition, threshold, true, false, std::nullopt};
    return asRule.isValid() && !rate.isNaN() && rate.signum() > 0
           && CNBDates::parse(rateDate, QStringLiteral("yyyy-MM-dd"));
}

JsonValue CurrencyAlertEvent::toJson() const
{
    return JsonObject{{QStringLiteral("id"), recordjson::uuidText(id)},
                      {QStringLiteral("ruleID"), recordjson::uuidText(ruleID)},
                      {QStringLiteral("currency"), currency},
                      {QStringLiteral("condition"), CurrencyAlertRule::conditionRawValue(condition)},
                      {QStringLiteral("threshold"), recordjson::decimal(threshold)},
                      {QStringLiteral("rate"), recordjson::decimal(rate)},
                      {QStringLiteral("rateDate"), rateDate},
                      {QStringLiteral("createdAt"), recordjson::instant(createdAt)},
                      {QStringLiteral("delivery"), deliveryRawValue(delivery)}};
}

std::optional<CurrencyAlertEvent> CurrencyAlertEvent::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    recordjson::Reader in{value.toObject()};
    CurrencyAlertEvent event;
    event.id = in.requiredUuid(u"id");
    event.ruleID = in.requiredUuid(u"ruleID");
    event.currency = in.requiredText(u"currency");
    // Every field is read before the single failure check, so one missing key is enough to reject
    // the record.
    const auto condition = CurrencyAlertRule::conditionFromRawValue(in.requiredText(u"condition"));
    event.threshold = in.requiredDecimal(u"threshold");
    event.rate = in.requiredDecimal(u"rate");
    event.rateDate = in.requiredText(u"rateDate");
    const auto createdAt = in.instantValue(u"createdAt", true);
    const auto delivery = deliveryFromRawValue(in.requiredText(u"delivery"));
    // An unknown condition or delivery string rejects the record just as a missing field does.
    if (in.failed || !condition || !delivery)
        return std::nullopt;
    event.condition = *condition;
    event.createdAt = *createdAt;
    event.delivery = *delivery;
    return event;
}

} // namespace zorvik
