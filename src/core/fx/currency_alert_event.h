#pragma once

#include "core/fx/currency_alert_rule.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// The log record of a rule whose condition started to hold on a ticket.
struct CurrencyAlertEvent {
    // How far the system notification got.
    enum class Delivery { inApp, pending, sent, blocked, failed };

    QUuid id;
    QUuid ruleID;
    QString currency;
    CurrencyAlertRule::Condition condition = CurrencyAlertRule::Condition::below;
    Decimal threshold;
    Decimal rate;
    QString rateDate;
    Instant createdAt;
    Delivery delivery = Delivery::inApp;

    friend bool operator==(const CurrencyAlertEvent &, const CurrencyAlertEvent &) = default;

    static QString deliveryRawValue(Delivery delivery);
    static std::optional<Delivery> deliveryFromRawValue(const QString &raw);

    // "1 EUR = 24,315 Kč · klesne pod 24,50 Kč · kurz z 12.03.2026".
    QString message() const;
    // Currency, condition and threshold as a rule would have them, a positive rate and a
    // strict rate date.
    bool isValid() const;

    JsonValue toJson() const;
    static std::optional<CurrencyAlertEvent> fromJson(const JsonValue &value);
};

} // namespace zorvik
