#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_kind.h"
#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"

#include <QHash>
#include <QList>
#include <optional>

namespace zorvik {

struct CategoryValue;

// Whether a part of a movement's allocation has a usable category: an id the list
// holds (archived ones too) whose kind fits the part's sign. Without a list only a
// missing id is unusable.
class CategoryFit {
public:
    explicit CategoryFit(const std::optional<QList<CategoryValue>> &categories);

    bool fits(const MovementAllocation::CategoryAmount &part) const;
    bool hasUnusablePart(const VurTransaction &movement) const;

private:
    bool m_hasList = false;
    QHash<QString, CategoryKind> m_kinds;
};

} // namespace zorvik
