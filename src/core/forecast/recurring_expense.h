#pragma once

#include "core/forecast/expense_frequency.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// A payment the user plans by hand.
struct RecurringExpense {
    QUuid id;
    QString title;
    Decimal amount; // one payment, in `currency`
    QString currency;
    ExpenseFrequency frequency = ExpenseFrequency::monthly;
    Instant firstDue; // only its Prague day counts for due days
    bool isEnabled = true;

    // Throws WorkspaceSettingsError::invalidExpense at the first rule it breaks.
    void validate() const;

    // Keys named as the fields; id upper case; amount a JSON number; firstDue an
    // Instant number. Reading needs all seven with their types and does not validate.
    JsonValue toJson() const;
    static std::optional<RecurringExpense> fromJson(const JsonValue &json);

    friend bool operator==(const RecurringExpense &, const RecurringExpense &) = default;
};

} // namespace zorvik
