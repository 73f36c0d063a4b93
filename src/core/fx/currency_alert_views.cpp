/*
 * Supplies the alert screens with their Czech texts, a default rule for the editor, threshold
 * parsing and the save step. `save` parses the threshold, stores the edited rule through the
 * alerts model, and then, unless the last rate check failed, evaluates the alerts at once against
 * today's cached ticket. The other functions format statuses, events and thresholds, or prepare
 * the currency list for the editor.
 */
#include "core/fx/currency_alert_views.h"

#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_alerts_model.h"
#include "core/fx/currency_conversion.h"
#include "core/fx/currency_freshness.h"
#include "foundation/local_date_time_text.h"

#include <algorithm>

namespace zorvik {

bool CurrencyAlertViews::canAdd(const CurrencyAlertsModel &alerts)
{
    return alerts.isAvailable() && alerts.rules().size() < CurrencyAlertsModel::maxRules;
}

CurrencyAlertRule CurrencyAlertViews::newRule(const std::optional<CNBDailyRates> &latest)
{
    CurrencyAlertRule rule;
    rule.id = QUuid::createUuid();
    rule.currency = QStringLiteral("EUR");
    rule.condition = CurrencyAlertRule::Condition::below;
    // The default threshold is the latest EUR unit rate, or 25 when no ticket supplies one.
    rule.threshold = CurrencyConversion::unitValue(rule.currency, latest).value_or(Decimal::fromInt(25));
    rule.isEnabled = true;
    rule.wasSatisfied = false;
    return rule;
}

QString CurrencyAlertViews::ruleStatus(const CurrencyAlertRule &rule)
{
    // A paused rule reads as paused even when it has already been evaluated.
    if (!rule.isEnabled)
        return QStringLiteral("Sledování je pozastavené.");
    if (!rule.lastRateDate)
        return QStringLiteral("Čeká na dostupný ověřený kurz.");
    return QStringLiteral("Vyhodnoceno pro kurz z ") + CurrencyFreshness::ticketDateText(*rule.lastRateDate);
}

QString CurrencyAlertViews::deliveryText(CurrencyAlertEvent::Delivery delivery)
{
    switch (delivery) {
    case CurrencyAlertEvent::Delivery::inApp:
        return QStringLiteral("V aplikaci");
    case CurrencyAlertEvent::Delivery::pending:
        return QStringLiteral("Odeslání do systému zatím nepotvrzené");
    case CurrencyAlertEvent::Delivery::sent:
        return QStringLiteral("Předáno systému oznámení");
    case CurrencyAlertEvent::Delivery::blocked:
        return QStringLiteral("Systémová oznámení nejsou povolená");
    case CurrencyAlertEvent::Delivery::failed:
        return QStringLiteral("Odeslání systémového oznámení selhalo");
    }
    // Reached only for a value outside the enum, which gives an empty text.
    return QString();
}

QString CurrencyAlertViews::eventDetail(const CurrencyAlertEvent &event)
{
    return localDateTimeText(event.createdAt) + QStringLiteral(" · ") + deliveryText(event.delivery);
}

QString CurrencyAlertViews::eventCount(qsizetype count)
{
    return QStringLiteral("Poslední hlášení · %1").arg(count);
}

QString CurrencyAlertViews::thresholdText(const Decimal &threshold)
{
    // The canonical text has no grouping and no exponent; only the separator is Czech.
    return threshold.toString().replace(u'.', u',');
}

std::optional<Decimal> CurrencyAlertViews::readThreshold(const QString &text)
{
    const std::optional<Decimal> amount = CurrencyConversion::parseAmount(text);
    // The same range as rule validation: 0 < amount ≤ 1,000,000,000; zero, negatives and
    // unparsable text give nullopt.
    if (!amount || amount->signum() <= 0 || *amount > Decimal::fromInt(1'000'000'000))
        return std::nullopt;
    return amount;
}

QStringList CurrencyAlertViews::editorCodes(const QStringList &codes, const QString &ruleCurrency)
{
    QStringList all = codes;
    // The rule's currency stays selectable even when today's ticket no longer lists it.
    if (!all.contains(ruleCurrency))
        all.append(ruleCurrency);
    all.removeDuplicates();
    // Sorted after deduplication, so the list is in alphabetical order with each code once.
    std::sort(all.begin(), all.end());
    return all;
}

bool CurrencyAlertViews::save(CurrencyAlertsModel &alerts, const CNBRateCache &rates, CurrencyAlertRule rule,
                              const QString &code, CurrencyAlertRule::Condition condition, const QString &threshold,
                              Instant now)
{
    const std::optional<Decimal> amount = readThreshold(threshold);
    // An unreadable threshold leaves the model untouched.
    if (!amount)
        return false;
    // The code is not checked here; the model's `save` decides whether the rule is accepted.
    rule.currency = code;
    rule.condition = condition;
    rule.threshold = *amount;
    if (!alerts.save(rule))
        return false;
    // Evaluating at once lets a new or changed rule react to today's ticket without waiting for
    // the next refresh; after a failed check nothing is evaluated.
    if (!rates.failedCheck(now)) {
        if (const std::optional<CNBDailyRates> today = rates.packet(now))
            alerts.receive(*today, now);
    }
    return true;
}

} // namespace zorvik
