/*
 * Works out which stored movements a rule being edited would catch and, for each, whether that
 * rule would decide it. Both entry points share one template. It validates the rule, fixes its
 * place among the stored rules and runs two matchers: one with the edited rule alone to find
 * catches, and one with all rules to find the winner. SortingRulePreview::make folds texts on each
 * call. SortingRulePreviewIndex keeps folded columns of one movement list across calls and passes
 * them in as FoldedFields.
 */
#include "core/categories/sorting_rule_preview.h"

#include "foundation/text_rules.h"

#include <algorithm>

namespace zorvik {

namespace {

// `matchEach(matcher, i, competing)` runs a matcher on movement i: the edited rule alone,
// or with the stored rules competing.
template <typename MatchEach>
SortingRulePreview preview(const RuleValue &rule, const QList<VurTransaction> &transactions,
                           const QList<RuleValue> &rules, const QList<CategoryValue> &categories, MatchEach matchEach)
{
    SortingRulePreview result;
    // An invalid rule gives an empty preview, which previewCard explains through its validation
    // flag.
    if (SortingRulePreview::validationMessage(rule, categories))
        return result;

    RuleValue edited = rule;
    const auto stored = std::find_if(rules.begin(), rules.end(), [&](const RuleValue &r) { return r.id == rule.id; });
    if (stored != rules.end()) {
        // Editing a stored rule keeps its priority. A new rule goes one above the highest: stored
        // priorities 0, 3 and 5 give 6, and no stored rules give 0.
        edited.priority = stored->priority;
    } else {
        const auto highest = std::max_element(rules.begin(), rules.end(), [](const RuleValue &a, const RuleValue &b) {
            return a.priority < b.priority;
        });
        edited.priority = highest == rules.end() ? 0 : highest->priority + 1;
    }
    // The edited copy takes the place of the stored rule with the same id, so the old version does
    // not compete against its own edit.
    QList<RuleValue> competing{edited};
    for (const RuleValue &r : rules) {
        if (r.id != edited.id)
            competing.append(r);
    }

    const SortingRuleMatcher alone({edited}, categories);
    const SortingRuleMatcher all(competing, categories);
    using Outcome = SortingRulePreview::Match::Outcome;
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const VurTransaction &transaction = transactions.at(i);
        // The matcher refuses NaN amounts too; the text test first is the cheaper one.
        if (!matchEach(alone, i, false) || transaction.amount.isNaN())
            continue;
        // A manually categorised movement is reported as manual without running the competing
        // matcher.
        Outcome outcome = Outcome::manual;
        if (!transaction.isManualCategory) {
            const std::optional<RuleValue> winner = matchEach(all, i, true);
            // At equal priority the lower id in code-point order wins, so a stored rule with the
            // same priority can still make this earlierRule.
            outcome = winner && winner->id == edited.id ? Outcome::eligible : Outcome::earlierRule;
        }
        result.matches.append({transaction, outcome});
    }
    return result;
}

} // namespace

std::optional<QString> SortingRulePreview::validationMessage(const RuleValue &rule,
                                                             const QList<CategoryValue> &categories)
{
    // The length counts user-perceived characters, the same unit graphemePrefix cuts by.
    const QString pattern = trimmedText(rule.pattern);
    if (pattern.isEmpty())
        return emptyPatternMessage;
    if (graphemeCount(pattern) > maximumRulePatternLength || containsTokenRun(pattern)
        || containsControlCharacter(pattern))
        return invalidPatternMessage;
    const bool hasTarget = std::any_of(categories.begin(), categories.end(), [&](const CategoryValue &c) {
        // The same target test as the editor's choices: matching id, live, and a kind the sign
        // allows.
        return c.id == rule.categoryID && !c.isArchived && ruleSignFitsKind(rule.sign, c.kind);
    });
    if (!hasTarget)
        return categoryMessage;
    return std::nullopt;
}

SortingRulePreview SortingRulePreview::make(const RuleValue &rule, const QList<VurTransaction> &transactions,
                                            const QList<RuleValue> &rules, const QList<CategoryValue> &categories)
{
    return preview(rule, transactions, rules, categories,
                   [&](const SortingRuleMatcher &matcher, qsizetype i, bool) { return matcher.match(transactions.at(i)); });
}

SortingRulePreviewIndex::SortingRulePreviewIndex(const QList<VurTransaction> &transactions)
    : m_transactions(transactions)
{
}

const QList<QString> &SortingRulePreviewIndex::column(RuleField field) const
{
    // A column is built on first request and then kept; the mutable member lets the const make
    // fill it.
    std::optional<QList<QString>> &slot = m_columns[static_cast<size_t>(field)];
    if (!slot) {
        QList<QString> folded;
        folded.reserve(m_transactions.size());
        for (const VurTransaction &transaction : m_transactions) {
            const OptionalString &text = SortingRuleMatcher::fieldText(transaction, field);
            folded.append(text ? foldedText(*text) : QString());
        }
        slot = std::move(folded);
    }
    return *slot;
}

SortingRulePreview SortingRulePreviewIndex::make(const RuleValue &rule, const QList<RuleValue> &rules,
                                                 const QList<CategoryValue> &categories) const
{
    // Only the edited rule's field column is built here; other columns stay unbuilt unless an
    // earlier call built them.
    const QList<QString> &searched = column(rule.field);
    const QString pattern = foldedText(rule.pattern);
    return preview(rule, m_transactions, rules, categories,
                   [&](const SortingRuleMatcher &matcher, qsizetype i, bool competing) {
                       const VurTransaction &transaction = m_transactions.at(i);
                       SortingRuleMatcher::FoldedFields fields;
                       // Only the searched field is filled, since the edited rule alone reads no
                       // other.
                       fields[static_cast<size_t>(rule.field)] = searched.at(i);
                       if (!competing) {
                           // Most movements fail on the text alone; the amount tests cost more.
                           if (!searched.at(i).contains(pattern))
                               return std::optional<RuleValue>();
                           // The pre-check uses the same folded pattern the matcher compares, so
                           // skipping a movement here never drops a real match.
                           return matcher.match(transaction, fields);
                       }
                       // The stored rules may read other fields; those are folded only for
                       // the few movements the edited rule caught.
                       std::array<QString, 3> folded;
                       for (RuleField field : {RuleField::merchant, RuleField::message, RuleField::variableSymbol}) {
                           const size_t f = static_cast<size_t>(field);
                           // Built columns are reused; other fields are folded for this movement
                           // only, kept in the local array while the views in fields point into
                           // it.
                           if (m_columns[f]) {
                               fields[f] = m_columns[f]->at(i);
                           } else if (const OptionalString &text = SortingRuleMatcher::fieldText(transaction, field)) {
                               folded[f] = foldedText(*text);
                               fields[f] = folded[f];
                           }
                       }
                       return matcher.match(transaction, fields);
                   });
}

} // namespace zorvik
