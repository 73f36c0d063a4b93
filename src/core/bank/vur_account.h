#pragma once

#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <optional>

namespace zorvik {

// The bank account of a statement.
struct VurAccount {
    QString accountID;
    std::optional<QString> bankID; // kept as sent: may be present and empty
    QString currency;
    Decimal closingBalance;
    std::optional<Instant> periodEnd;

    // accountID + "/" + bankID (empty when absent) + "/" + currency, unescaped.
    QString identity() const;

    JsonValue toJson() const;
    static std::optional<VurAccount> fromJson(const JsonValue &json);

    friend bool operator==(const VurAccount &, const VurAccount &) = default;
};

} // namespace zorvik
