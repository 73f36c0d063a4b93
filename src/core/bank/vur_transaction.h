#pragma once

#include "core/categories/movement_split.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One bank movement.
struct VurTransaction {
    // One slice of a movement's allocation, signed like the movement.
    struct CategoryAmount {
        std::optional<QString> categoryID; // absent = uncategorised
        Decimal amount;
        friend bool operator==(const CategoryAmount &, const CategoryAmount &) = default;
    };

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

    // The split's parts when the split is current, else one slice with the own category.
    QList<CategoryAmount> categoryAmounts() const;
    // amount(in:) of the model: the signed sum of the slices in that category; 0 when none.
    // (A member function cannot share the name of the `amount` field.)
    Decimal amountIn(const QString &categoryID) const;
    QString categoryLabel(const QHash<QString, QString> &names) const;
    QString allocationDescription(const QHash<QString, QString> &names) const;
    // The split matches this movement's amount and currency and passes validation.
    bool hasCurrentSplit() const;

    // Keyed form: field names as keys, absent optionals left out, dates as Instant
    // numbers, decimals as plain decimal numbers.
    JsonValue toJson() const;
    static std::optional<VurTransaction> fromJson(const JsonValue &json);

    friend bool operator==(const VurTransaction &, const VurTransaction &) = default;
};

} // namespace zorvik
