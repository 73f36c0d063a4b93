#pragma once

#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "core/categories/sorting_rule_preview.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// What the sorting rule editor shows for its working copy, recomputed on every edit.
namespace SortingRuleForm {

inline const QString title = QStringLiteral("Pravidlo třídění");
inline const QString noCategoryLabel = QStringLiteral("Vyber kategorii");
inline constexpr int listedMatches = 100;

QString fieldLabel(RuleField field);
QString signLabel(RuleAmountSign sign);
QString outcomeLabel(SortingRulePreview::Match::Outcome outcome);

// The live categories the sign allows, in the list's order.
QList<CategoryValue> choices(const QList<CategoryValue> &categories, RuleAmountSign sign);
// "Name · Příjmy" or "Name · Výdaje".
QString choiceLabel(const CategoryValue &category);
// The rule with another sign; a category the new sign no longer offers is dropped.
RuleValue withSign(const RuleValue &rule, RuleAmountSign sign, const QList<CategoryValue> &categories);

// The preview card's texts.
struct PreviewCard {
    enum class State { disabled, empty, matches };

    State state = State::empty;
    // "Shody v uložené historii: N", over all matches.
    QString countText;
    // For disabled and empty: the one explaining sentence.
    QString stateText;
    // For matches: "Ruční zařazení: M · přednost jiného pravidla: E".
    QString summary;
    // The first matches, as listed.
    QList<SortingRulePreview::Match> rows;
    // Only when more matches exist than are listed.
    std::optional<QString> moreLine;

    friend bool operator==(const PreviewCard &, const PreviewCard &) = default;
};

PreviewCard previewCard(const RuleValue &rule, const SortingRulePreview &preview, bool hasValidationMessage);

// The second line of a listed match: "d. MMMM yyyy · outcome".
QString matchDetail(const SortingRulePreview::Match &match);
// Signed as stored, in the movement's own currency.
QString matchAmount(const SortingRulePreview::Match &match);

} // namespace SortingRuleForm

} // namespace zorvik
