#pragma once

#include "core/bank/movement_split.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "foundation/decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// How a movement's amount is allocated over categories, split or not.
namespace zorvik::MovementAllocation {

// One slice of a movement's allocation, signed like the movement. The browser keeps the
// slices of every movement: the category shares the movement's own text.
struct CategoryAmount {
    OptionalString categoryID; // absent = uncategorised
    Decimal amount;
    friend bool operator==(const CategoryAmount &, const CategoryAmount &) = default;
};

// The split's parts when the split is current, else one slice with the own category.
QList<CategoryAmount> categoryAmounts(const VurTransaction &movement);
// amount(in:) of the model: the signed sum of the slices in that category; 0 when none.
Decimal amountIn(const VurTransaction &movement, const QString &categoryID);
QString categoryLabel(const VurTransaction &movement, const QHash<QString, QString> &names);
QString allocationDescription(const VurTransaction &movement, const QHash<QString, QString> &names);
// MovementSplit::validate, then MovementSplitError::category when the list has no category
// of the right kind for a part. Archived categories count.
void validateSplit(const MovementSplit &split, const QList<CategoryValue> &categories);
// The split matches the movement's amount and currency and passes validation.
bool hasCurrentSplit(const VurTransaction &movement);

} // namespace zorvik::MovementAllocation
