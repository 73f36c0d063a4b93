#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "core/categories/sorting_rule_matcher.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zorvik {

// The stored movements a rule being edited would catch, and whether it would decide each.
struct SortingRulePreview {
    struct Match {
        enum class Outcome { eligible, manual, earlierRule };

        VurTransaction transaction;
        Outcome outcome = Outcome::eligible;

        friend bool operator==(const Match &, const Match &) = default;
    };

    // In the order of the movements given.
    QList<Match> matches;

    static inline const QString emptyPatternMessage = QStringLiteral("Vyplň hledaný text.");
    static inline const QString invalidPatternMessage =
        QStringLiteral("Hledaný text může mít nejvýše 120 znaků a nesmí obsahovat přihlašovací údaje ani řídicí znaky.");
    static inline const QString categoryMessage =
        QStringLiteral("Vyber aktivní kategorii odpovídající směru pohybu.");

    // The message shown under the rule; none when it may be saved. Stricter than the
    // store in one point: control characters are refused only here.
    static std::optional<QString> validationMessage(const RuleValue &rule, const QList<CategoryValue> &categories);

    // The edited rule competes with the stored ones in its own place: a stored rule's
    // priority when it edits one (that copy leaves the competition), else after all of them.
    static SortingRulePreview make(const RuleValue &rule, const QList<VurTransaction> &transactions,
                                   const QList<RuleValue> &rules, const QList<CategoryValue> &categories);

    friend bool operator==(const SortingRulePreview &, const SortingRulePreview &) = default;
};

// One published movement list whose texts are folded once, so that previewing on every
// keystroke does not fold the whole history again. A field's column is folded the first
// time an edited rule searches it; other fields are folded only for the few movements
// the edited rule catches. Gives exactly what SortingRulePreview::make gives for the
// same list. Main thread only.
class SortingRulePreviewIndex {
public:
    explicit SortingRulePreviewIndex(const QList<VurTransaction> &transactions = {});

    const QList<VurTransaction> &transactions() const { return m_transactions; }
    SortingRulePreview make(const RuleValue &rule, const QList<RuleValue> &rules,
                            const QList<CategoryValue> &categories) const;

private:
    const QList<QString> &column(RuleField field) const;

    QList<VurTransaction> m_transactions;
    mutable std::array<std::optional<QList<QString>>, 3> m_columns;
};

} // namespace zorvik
