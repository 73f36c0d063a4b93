#pragma once

#include "core/bank/optional_split.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"
#include "foundation/optional_string.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One bank movement.
struct VurTransaction {
    QString id;                   // the bank's movement id, ASCII digits
    Instant date;                 // start of the Prague day, or the bank's own instant
    Decimal amount;               // below zero = money leaving the account
    QString currency;             // three capital letters
    OptionalString counterpart;
    OptionalString message;
    OptionalString variableSymbol;
    OptionalString kind;          // the bank's movement-type text
    OptionalString categoryID;
    bool isManualCategory = false;
    OptionalString matchedRuleID;
    OptionalString contraAccount; // unmasked
    OptionalString contraBankCode;
    OptionalSplit split;

    // Counterpart (masked when it is an account number), else kind, else "Pohyb na účtu".
    QString title() const;

    // Keyed form: field names as keys, absent optionals left out, dates as Instant
    // numbers, decimals as plain decimal numbers.
    JsonValue toJson() const;
    static std::optional<VurTransaction> fromJson(const JsonValue &json);

    friend bool operator==(const VurTransaction &, const VurTransaction &) = default;
};

} // namespace zorvik
