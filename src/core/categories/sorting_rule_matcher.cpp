#include "core/categories/sorting_rule_matcher.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "foundation/text_rules.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace zorvik {

std::optional<RuleValue> SortingRuleMatcher::firstMatch(const VurTransaction &transaction, const QList<RuleValue> &rules,
                                                        const QList<CategoryValue> &categories)
{
    const Decimal &amount = transaction.amount;
    QSet<QString> eligible;
    for (const CategoryValue &c : categories) {
        if (!c.isArchived && accepts(c.kind, amount))
            eligible.insert(c.id);
    }
    if (eligible.isEmpty() || rules.isEmpty())
        return std::nullopt;

    QList<RuleValue> ordered = rules;
    std::stable_sort(ordered.begin(), ordered.end(), ruleListsBefore);

    const bool isIncome = amount > Decimal();
    const bool isExpense = amount < Decimal();
    // Each movement text is folded at most once, and only when a rule asks for it.
    std::array<std::optional<QString>, 3> folded;
    const auto foldedField = [&](RuleField field) -> const QString & {
        auto &slot = folded[static_cast<size_t>(field)];
        if (!slot) {
            std::optional<QString> text;
            switch (field) {
            case RuleField::merchant:
                text = transaction.counterpart;
                break;
            case RuleField::message:
                text = transaction.message;
                break;
            case RuleField::variableSymbol:
                text = transaction.variableSymbol;
                break;
            }
            slot = text ? foldedText(*text) : QString();
        }
        return *slot;
    };

    for (const RuleValue &rule : ordered) {
        if (!rule.isEnabled)
            continue;
        if (rule.sign == RuleAmountSign::income && !isIncome)
            continue;
        if (rule.sign == RuleAmountSign::expense && !isExpense)
            continue;
        if (!eligible.contains(rule.categoryID))
            continue;
        const QString pattern = foldedText(rule.pattern);
        if (pattern.isEmpty())
            continue;
        if (foldedField(rule.field).contains(pattern))
            return rule;
    }
    return std::nullopt;
}

} // namespace zorvik
