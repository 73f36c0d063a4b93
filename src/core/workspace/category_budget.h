#pragma once

#include "foundation/decimal.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// A monthly spending limit for one expense category in one currency.
struct CategoryBudget {
    QUuid id;
    QString categoryID;
    QString currency; // three capital letters
    Decimal limit;    // in `currency`, never converted

    // Keys named as the fields, all required; the limit a JSON number.
    JsonValue toJson() const;
    static std::optional<CategoryBudget> fromJson(const JsonValue &json);

    friend bool operator==(const CategoryBudget &, const CategoryBudget &) = default;
};

} // namespace zorvik
