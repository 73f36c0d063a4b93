#pragma once

#include "core/bank/movement_split.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One bank movement.
struct VurTransaction {
    QString id;                  // the bank's movement id, ASCII digits
    Instant date;                // start of the Prague day, or the bank's own instant
    Decimal amount;              // below zero = money leaving the account
    QString currency;            // three capital letters
    std::optional<QString> counterpart;
    std::optional<QString> message;
    std::optional<QString> variableSymbol;
    std::optional<QString> kind; // the bank's movement-type text
    std::optional<QString> categoryID;
    bool isManualCategory = false;
    std::optional<QString> matchedRuleID;
    std::optional<QString> contraAccount; // unmasked
    std::optional<QString> contraBankCode;
    std::optional<MovementSplit> split;

    // Counterpart (masked when it is an account number), else kind, else "Pohyb na účtu".
    QString title() const;

    // Keyed form: field names as keys, absent optionals left out, dates as Instant
    // numbers, decimals as plain decimal numbers.
    JsonValue toJson() const;
    static std::optional<VurTransaction> fromJson(const JsonValue &json);

    friend bool operator==(const VurTransaction &, const VurTransaction &) = default;
};

} // namespace zorvik
