#pragma once

#include "core/categories/rule_value.h"

#include <QList>
#include <optional>

namespace zorvik {

struct VurTransaction;
struct CategoryValue;

// Picks the sorting rule that categorises a movement; stateless.
class SortingRuleMatcher {
public:
    // The first rule, in priority-then-id order, that is enabled, has a non-empty folded
    // pattern, fits the amount's sign, targets a live category of a fitting kind, and whose
    // folded pattern occurs in the folded movement text it names.
    static std::optional<RuleValue> firstMatch(const VurTransaction &transaction, const QList<RuleValue> &rules,
                                               const QList<CategoryValue> &categories);
};

} // namespace zorvik
