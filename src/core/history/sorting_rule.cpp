/*
 * Converts between a rule's value and its stored row. The constructor adds the scope to the id and
 * writes the field and sign as text. value() strips the scope again and parses those texts back.
 */
#include "core/history/sorting_rule.h"

#include "core/history/vur_category.h"

namespace zorvik {

SortingRule::SortingRule(const RuleValue &value, const std::optional<QString> &scope)
    : id(scopedStorageID(value.id, scope)),
      accountScope(scope),
      fieldRaw(ruleFieldText(value.field)),
      pattern(value.pattern),
      signRaw(ruleAmountSignText(value.sign)),
      categoryID(value.categoryID),
      priority(value.priority),
      isEnabled(value.isEnabled)
{
}

std::optional<RuleValue> SortingRule::value() const
{
    const auto field = ruleFieldFromText(fieldRaw);
    const auto sign = ruleAmountSignFromText(signRaw);
    // A row whose field or sign text does not parse gives no value at all, never a partial rule.
    if (!field || !sign)
        return std::nullopt;
    RuleValue v;
    v.id = plainStorageID(id, accountScope);
    v.field = *field;
    v.pattern = pattern;
    v.sign = *sign;
    v.categoryID = categoryID;
    v.priority = priority;
    v.isEnabled = isEnabled;
    return v;
}

} // namespace zorvik
