/*
 * Chooses which sorting rule categorises a movement. The constructor does the per-list work once:
 * it sorts the rules by priority then id and drops disabled rules, rules with an empty folded
 * pattern and rules without a live target. It stores each remaining rule as a candidate with its
 * folded pattern and target kind. The match overloads differ only in how they obtain folded
 * movement texts (folding lazily, reading given views, or going through a shared memo). Each
 * passes them to matchWith, which returns the first candidate that passes the kind, sign and text
 * tests.
 */
#include "core/categories/sorting_rule_matcher.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "foundation/text_rules.h"

#include <algorithm>
#include <array>

namespace zorvik {

SortingRuleMatcher::SortingRuleMatcher(const QList<RuleValue> &rules, const QList<CategoryValue> &categories)
{
    // Archived categories are never eligible; of equal ids the kind of any live one fits.
    QMultiHash<QString, CategoryKind> live;
    for (const CategoryValue &c : categories) {
        if (!c.isArchived)
            live.insert(c.id, c.kind);
    }
    QList<RuleValue> ordered = rules;
    // stable_sort keeps the input order for rules with equal priority and id.
    std::stable_sort(ordered.begin(), ordered.end(), ruleListsBefore);
    for (const RuleValue &rule : ordered) {
        if (!rule.isEnabled)
            continue;
        QString pattern = foldedText(rule.pattern);
        if (pattern.isEmpty())
            continue;
        const QList<CategoryKind> kinds = live.values(rule.categoryID);
        if (kinds.isEmpty())
            continue;
        // A rule whose category id has both kinds (only possible with duplicated ids)
        // is kept once per kind so that the sign decides.
        for (CategoryKind kind : {CategoryKind::expense, CategoryKind::income}) {
            if (kinds.contains(kind))
                m_candidates.append({rule, pattern, kind});
        }
    }
}

template <typename FoldedField>
std::optional<RuleValue> SortingRuleMatcher::matchWith(const Decimal &amount, FoldedField foldedField) const
{
    // An amount of zero is neither income nor expense, so it can pass only candidates whose rule
    // sign is any.
    const bool isIncome = amount > Decimal();
    const bool isExpense = amount < Decimal();
    for (const Candidate &c : m_candidates) {
        const RuleValue &rule = c.rule;
        if (!accepts(c.kind, amount))
            continue;
        if (rule.sign == RuleAmountSign::income && !isIncome)
            continue;
        if (rule.sign == RuleAmountSign::expense && !isExpense)
            continue;
        // This is a containment test, not equality: the folded pattern of a shop name matches a
        // folded counterparty that carries a branch suffix after the name. An absent text folds to
        // empty, and no candidate has an empty pattern, so it never matches.
        if (QStringView(foldedField(rule.field)).contains(c.foldedPattern))
            return rule;
    }
    return std::nullopt;
}

const OptionalString &SortingRuleMatcher::fieldText(const VurTransaction &transaction, RuleField field)
{
    return field == RuleField::merchant  ? transaction.counterpart
           : field == RuleField::message ? transaction.message
                                         : transaction.variableSymbol;
}

std::optional<RuleValue> SortingRuleMatcher::match(const VurTransaction &transaction) const
{
    // With no candidates, no text is folded at all.
    if (m_candidates.isEmpty())
        return std::nullopt;
    // Each movement text is folded at most once, and only when a rule asks for it.
    std::array<std::optional<QString>, 3> folded;
    return matchWith(transaction.amount, [&](RuleField field) -> QStringView {
        // The slot index is the RuleField value, so the array order is merchant, message,
        // variableSymbol.
        auto &slot = folded[static_cast<size_t>(field)];
        if (!slot) {
            const OptionalString &text = fieldText(transaction, field);
            slot = text ? foldedText(*text) : QString();
        }
        return *slot;
    });
}

std::optional<RuleValue> SortingRuleMatcher::match(const VurTransaction &transaction, const FoldedFields &folded) const
{
    if (m_candidates.isEmpty())
        return std::nullopt;
    // A field the caller left default-constructed reads as an empty view and so never matches.
    return matchWith(transaction.amount,
                     [&](RuleField field) { return folded[static_cast<size_t>(field)]; });
}

std::optional<RuleValue> SortingRuleMatcher::match(const VurTransaction &transaction, FoldMemo &memo) const
{
    if (m_candidates.isEmpty())
        return std::nullopt;
    std::array<std::optional<QString>, 3> folded;
    return matchWith(transaction.amount, [&](RuleField field) -> QStringView {
        auto &slot = folded[static_cast<size_t>(field)];
        if (!slot) {
            const OptionalString &text = fieldText(transaction, field);
            if (!text) {
                slot = QString();
            } else if (const auto known = memo.constFind(*text); known != memo.cend()) {
                slot = known.value();
            } else {
                // The memo is cleared whole at 4096 entries, which bounds its size across a long
                // run of distinct texts.
                if (memo.size() >= 4096)
                    memo.clear();
                slot = foldedText(*text);
                // Keyed by the unfolded text, so a repeated counterparty is folded once for as
                // long as the memo keeps it.
                memo.insert(*text, *slot);
            }
        }
        return *slot;
    });
}

std::optional<RuleValue> SortingRuleMatcher::firstMatch(const VurTransaction &transaction,
                                                        const QList<RuleValue> &rules,
                                                        const QList<CategoryValue> &categories)
{
    // Builds a matcher for one call; for many movements, one instance can be reused.
    return SortingRuleMatcher(rules, categories).match(transaction);
}

} // namespace zorvik
