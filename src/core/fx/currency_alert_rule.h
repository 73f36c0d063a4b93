#pragma once

#include "foundation/decimal.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// The user's threshold on the rate of one foreign currency, in Kč for one unit.
struct CurrencyAlertRule {
    enum class Condition { below, above };

    QUuid id;
    QString currency;
    Condition condition = Condition::below;
    Decimal threshold;
    bool isEnabled = true;
    bool wasSatisfied = false;
    std::optional<QString> lastRateDate;

    friend bool operator==(const CurrencyAlertRule &a, const CurrencyAlertRule &b)
    {
        // Decimal equality is numeric; a NaN threshold makes a rule equal to nothing.
        return a.id == b.id && a.currency == b.currency && a.condition == b.condition && a.threshold == b.threshold
               && a.isEnabled == b.isEnabled && a.wasSatisfied == b.wasSatisfied && a.lastRateDate == b.lastRateDate;
    }

    static QString conditionRawValue(Condition condition);
    static std::optional<Condition> conditionFromRawValue(const QString &raw);
    // "Klesne pod" / "Stoupne nad".
    static QString conditionTitle(Condition condition);

    // Throws CNBError::invalidData: currency "[A-Z]{3}" and not CZK, 0 < threshold ≤ 1e9,
    // lastRateDate absent or a strict "yyyy-MM-dd".
    void validate() const;
    bool isValid() const;
    // "EUR · klesne pod 24,50 Kč".
    QString title() const;
    // Whether a rate in Kč for one unit satisfies the condition (strictly).
    bool isSatisfiedBy(const Decimal &unitRate) const;

    JsonValue toJson() const;
    // Decoding only; nothing validated.
    static std::optional<CurrencyAlertRule> fromJson(const JsonValue &value);
};

} // namespace zorvik
