#pragma once

#include "core/categories/rule_value.h"
#include "foundation/optional_string.h"

#include <QHash>
#include <QList>
#include <QStringView>
#include <array>
#include <optional>

namespace zorvik {

struct VurTransaction;
struct CategoryValue;
enum class CategoryKind;

// Picks the sorting rule that categorises a movement. An instance holds the rules in
// matching order with their folded patterns, for callers that match many movements
// against the same lists.
class SortingRuleMatcher {
public:
    SortingRuleMatcher(const QList<RuleValue> &rules, const QList<CategoryValue> &categories);

    // The first rule, in priority-then-id order, that is enabled, has a non-empty folded
    // pattern, fits the amount's sign, targets a live category of a fitting kind, and whose
    // folded pattern occurs in the folded movement text it names.
    std::optional<RuleValue> match(const VurTransaction &transaction) const;

    // The movement text a rule on `field` searches.
    static const OptionalString &fieldText(const VurTransaction &transaction, RuleField field);

    // The movement's texts already folded, indexed by RuleField (absent ones empty).
    using FoldedFields = std::array<QStringView, 3>;
    // As match(), reading the movement's texts from `folded`.
    std::optional<RuleValue> match(const VurTransaction &transaction, const FoldedFields &folded) const;

    // As match(), keeping each folded text in `memo` for later movements that repeat it
    // (counterparts mostly do); the memo is emptied when it grows large.
    using FoldMemo = QHash<QString, QString>;
    std::optional<RuleValue> match(const VurTransaction &transaction, FoldMemo &memo) const;

    static std::optional<RuleValue> firstMatch(const VurTransaction &transaction, const QList<RuleValue> &rules,
                                               const QList<CategoryValue> &categories);

private:
    template <typename FoldedField>
    std::optional<RuleValue> matchWith(const Decimal &amount, FoldedField foldedField) const;

    struct Candidate {
        RuleValue rule;
        QString foldedPattern;
        CategoryKind kind;
    };
    QList<Candidate> m_candidates; // only rules that can ever match, in matching order
};

} // namespace zorvik
