/*
 * Works out how a movement's amount spreads over categories and renders labels for it.
 * hasCurrentSplit is the gate: a split counts only while its original amount and currency still
 * match the movement and it passes validation. Otherwise categoryAmounts falls back to the
 * movement's own category and amount, and the labels mark the split as needing review.
 * validateSplit also checks each part against the category list.
 */
#include "core/categories/movement_allocation.h"

#include "core/bank/bank_money.h"

#include <QStringList>
#include <algorithm>

namespace zorvik::MovementAllocation {
namespace {

const QString &unavailableCategoryName()
{
    static const QString name = QStringLiteral("Nedostupná kategorie");
    return name;
}

} // namespace

void validateSplit(const MovementSplit &split, const QList<CategoryValue> &categories)
{
    split.validate();
    for (const MovementSplit::Part &part : split.parts) {
        const bool fits = std::any_of(categories.cbegin(), categories.cend(), [&](const CategoryValue &category) {
            // Each part's category must exist and take the sign of the split's original amount.
            // For example, an income category in a −300 split throws. Archived categories pass.
            return category.id == part.categoryID && accepts(category.kind, split.originalAmount);
        });
        if (!fits)
            throw MovementSplitError(MovementSplitError::Kind::category);
    }
}

bool hasCurrentSplit(const VurTransaction &movement)
{
    const auto &split = movement.split;
    if (!split || split->originalAmount != movement.amount || split->currency != movement.currency)
        return false;
    // A validation failure turns into false instead of propagating.
    try {
        split->validate();
    } catch (const MovementSplitError &) {
        return false;
    }
    return true;
}

QList<CategoryAmount> categoryAmounts(const VurTransaction &movement)
{
    if (!hasCurrentSplit(movement))
        return {CategoryAmount{movement.categoryID, movement.amount}};
    const auto &split = movement.split;
    // Parts take the movement's sign: for a −100 movement with parts 60 and 40, the slices are −60
    // and −40.
    const bool outgoing = movement.amount < Decimal();
    QList<CategoryAmount> slices;
    slices.reserve(split->parts.size());
    for (const MovementSplit::Part &part : split->parts)
        slices.append({part.categoryID, outgoing ? -part.amount : part.amount});
    return slices;
}

Decimal amountIn(const VurTransaction &movement, const QString &category)
{
    Decimal sum;
    for (const CategoryAmount &slice : categoryAmounts(movement)) {
        // Uncategorised slices never add to a named category.
        if (slice.categoryID && *slice.categoryID == category)
            sum += slice.amount;
    }
    return sum;
}

QString categoryLabel(const VurTransaction &movement, const QHash<QString, QString> &names)
{
    // Any split, current or stale, replaces the single category name.
    if (movement.split) {
        if (hasCurrentSplit(movement))
            return QStringLiteral("Rozděleno do %1 kategorií").arg(movement.split->parts.size());
        return QStringLiteral("Rozdělení vyžaduje kontrolu");
    }
    if (!movement.categoryID)
        return QStringLiteral("Nezařazeno");
    return names.value(*movement.categoryID, unavailableCategoryName());
}

QString allocationDescription(const VurTransaction &movement, const QHash<QString, QString> &names)
{
    const auto &split = movement.split;
    if (!split)
        return QString();
    // A stale split still lists its parts, after the warning prefix.
    const QString prefix =
        hasCurrentSplit(movement) ? QString() : QStringLiteral("Neplatí pro aktuální částku; vyžaduje kontrolu. ");
    QStringList pieces;
    for (const MovementSplit::Part &part : split->parts) {
        pieces.append(names.value(part.categoryID, unavailableCategoryName()) + QStringLiteral(": ")
                      + BankMoney::preciseString(part.amount, split->currency));
    }
    return prefix + pieces.join(QStringLiteral("; "));
}

} // namespace zorvik::MovementAllocation
