/*
 * Holds the rules of a user's threshold alert: conversion of the condition to and from raw and
 * Czech text, validity checks, the comparison against a unit rate, and JSON reading and writing.
 * `validate` throws when `isValid` fails. `fromJson` decodes without checking, so callers run
 * `validate` or `isValid` on what they read.
 */
#include "core/fx/currency_alert_rule.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_text_format.h"
#include "core/fx/currency_catalog.h"
#include "foundation/json/record_json.h"

namespace zorvik {

QString CurrencyAlertRule::conditionRawValue(Condition condition)
{
    // Any value other than below writes "above".
    return condition == Condition::below ? QStringLiteral("below") : QStringLiteral("above");
}

std::optional<CurrencyAlertRule::Condition> CurrencyAlertRule::conditionFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("below"))
        return Condition::below;
    if (raw == QLatin1String("above"))
        return Condition::above;
    return std::nullopt;
}

QString CurrencyAlertRule::conditionTitle(Condition condition)
{
    return condition == Condition::below ? QStringLiteral("Klesne pod") : QStringLiteral("Stoupne nad");
}

bool CurrencyAlertRule::isValid() const
{
    // Example: a threshold of 1000000000 passes, 1000000000.01 fails.
    static const Decimal maximum = Decimal::fromInt(1'000'000'000);
    // CZK is refused, since the threshold is in Kč for one unit of the currency.
    if (!CNBTextFormat::isCode(currency) || currency == QLatin1String("CZK"))
        return false;
    // A NaN threshold fails here before any comparison is made with it.
    if (threshold.isNaN() || threshold.signum() <= 0 || threshold > maximum)
        return false;
    // A missing lastRateDate is valid; one that is present must parse strictly.
    return !lastRateDate || CNBDates::parse(*lastRateDate, QStringLiteral("yyyy-MM-dd"));
}

void CurrencyAlertRule::validate() const
{
    if (!isValid())
        throw CNBError::invalidData();
}

QString CurrencyAlertRule::title() const
{
    return currency + QStringLiteral(" · ") + conditionTitle(condition).toLower() + QLatin1Char(' ')
           + CurrencyCatalog::rateText(threshold) + QStringLiteral(" Kč");
}

bool CurrencyAlertRule::isSatisfiedBy(const Decimal &unitRate) const
{
    // Strict both ways: with a threshold of 24.50, a rate of exactly 24.50 satisfies neither below
    // nor above.
    return condition == Condition::below ? unitRate < threshold : unitRate > threshold;
}

JsonValue CurrencyAlertRule::toJson() const
{
    JsonObject o{{QStringLiteral("id"), recordjson::uuidText(id)},
                 {QStringLiteral("currency"), currency},
                 {QStringLiteral("condition"), conditionRawValue(condition)},
                 {QStringLiteral("threshold"), recordjson::decimal(threshold)},
                 {QStringLiteral("isEnabled"), isEnabled},
                 {QStringLiteral("wasSatisfied"), wasSatisfied}};
    recordjson::insertOptionalText(o, QStringLiteral("lastRateDate"), lastRateDate);
    return o;
}

std::optional<CurrencyAlertRule> CurrencyAlertRule::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    recordjson::Reader in{value.toObject()};
    CurrencyAlertRule rule;
    rule.id = in.requiredUuid(u"id");
    rule.currency = in.requiredText(u"currency");
    // An unknown condition string gives nullopt and rejects the rule after all other fields are
    // read.
    const auto condition = conditionFromRawValue(in.requiredText(u"condition"));
    rule.threshold = in.requiredDecimal(u"threshold");
    rule.isEnabled = in.requiredBool(u"isEnabled");
    rule.wasSatisfied = in.requiredBool(u"wasSatisfied");
    rule.lastRateDate = in.optionalText(u"lastRateDate");
    if (in.failed || !condition)
        return std::nullopt;
    rule.condition = *condition;
    return rule;
}

} // namespace zorvik
