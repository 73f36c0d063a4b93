/*
 * Builds a lookup of category kinds by id from an optional list, then judges each allocation part
 * of a movement against it. hasUnusablePart is true as soon as any part fails fits.
 */
#include "core/movements/category_fit.h"

#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"
#include "foundation/decimal.h"

#include <algorithm>

namespace zorvik {

// m_hasList records whether a list was given at all. An empty list still rejects every id, while
// no list accepts any part that has an id.
CategoryFit::CategoryFit(const std::optional<QList<CategoryValue>> &categories) : m_hasList(categories.has_value())
{
    if (categories) {
        for (const auto &category : *categories)
            m_kinds.insert(category.id, category.kind);
    }
}

bool CategoryFit::fits(const MovementAllocation::CategoryAmount &part) const
{
    if (!part.categoryID)
        return false;
    if (!m_hasList)
        return true;
    const auto kind = m_kinds.constFind(*part.categoryID);
    if (kind == m_kinds.constEnd())
        return false;
    // A zero part fits neither kind.
    return *kind == CategoryKind::expense ? part.amount.isNegative()
                                          : !part.amount.isNegative() && !part.amount.isZero();
}

bool CategoryFit::hasUnusablePart(const VurTransaction &movement) const
{
    const auto parts = MovementAllocation::categoryAmounts(movement);
    return std::any_of(parts.begin(), parts.end(), [this](const auto &part) { return !fits(part); });
}

} // namespace zorvik
