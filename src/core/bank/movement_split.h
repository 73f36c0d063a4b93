#pragma once

#include "core/bank/movement_split_error.h"
#include "foundation/decimal.h"
#include "foundation/json/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// A movement's division over 2 to 10 categories; the positive parts sum exactly to
// the absolute value of the amount the split was made for.
struct MovementSplit {
    struct Part {
        QString categoryID;
        Decimal amount; // positive share of |originalAmount|

        const QString &id() const { return categoryID; }
        friend bool operator==(const Part &, const Part &) = default;
    };

    Decimal originalAmount; // signed like the movement
    QString currency;
    QList<Part> parts;

    // Throws MovementSplitError::invalid. (The parts' categories are checked by
    // MovementAllocation::validateSplit.)
    void validate() const;

    // Validated (throws ::invalid), then compact JSON with sorted keys and "\/".
    QByteArray encoded() const;
    JsonValue toJson() const;
    // Needs every key with its JSON type; the limits are not checked here.
    static std::optional<MovementSplit> decode(QByteArrayView bytes);
    static std::optional<MovementSplit> fromJson(const JsonValue &json);

    friend bool operator==(const MovementSplit &, const MovementSplit &) = default;
};

} // namespace zorvik
