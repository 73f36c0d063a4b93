/*
 * Supplies what the sorting rule editor shows: Czech labels for fields, signs and outcomes, the
 * category choices a sign allows, and the preview card built from a SortingRulePreview. withSign
 * reuses choices, so the categories offered and the category kept after a sign change come from
 * one filter.
 */
#include "core/categories/sorting_rule_form.h"

#include "core/categories/category_list.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

#include <algorithm>

namespace zorvik::SortingRuleForm {

QString fieldLabel(RuleField field)
{
    switch (field) {
    case RuleField::merchant:
        return QStringLiteral("Protistrana");
    case RuleField::message:
        return QStringLiteral("Zpráva / komentář");
    case RuleField::variableSymbol:
        return QStringLiteral("Variabilní symbol");
    }
    return {};
}

QString signLabel(RuleAmountSign sign)
{
    switch (sign) {
    case RuleAmountSign::any:
        return QStringLiteral("Příjem i výdaj");
    case RuleAmountSign::income:
        return QStringLiteral("Jen příjem");
    case RuleAmountSign::expense:
        return QStringLiteral("Jen výdaj");
    }
    return {};
}

QString outcomeLabel(SortingRulePreview::Match::Outcome outcome)
{
    using Outcome = SortingRulePreview::Match::Outcome;
    switch (outcome) {
    case Outcome::eligible:
        return QStringLiteral("Shoda pro nové platby");
    case Outcome::manual:
        return QStringLiteral("Ruční zařazení se zachová");
    case Outcome::earlierRule:
        return QStringLiteral("Přednost má dřívější pravidlo");
    }
    return {};
}

QList<CategoryValue> choices(const QList<CategoryValue> &categories, RuleAmountSign sign)
{
    QList<CategoryValue> result;
    for (const CategoryValue &category : categories) {
        // Archived categories are never offered; sign any offers both kinds.
        if (!category.isArchived && ruleSignFitsKind(sign, category.kind))
            result.append(category);
    }
    return result;
}

QString choiceLabel(const CategoryValue &category)
{
    return category.name + QStringLiteral(" · ") + CategoryList::groupTitle(category.kind);
}

RuleValue withSign(const RuleValue &rule, RuleAmountSign sign, const QList<CategoryValue> &categories)
{
    RuleValue result = rule;
    result.sign = sign;
    const QList<CategoryValue> offered = choices(categories, sign);
    // For example, switching a rule with an income category to expense clears categoryID, while
    // switching it to any keeps a live category.
    if (std::none_of(offered.begin(), offered.end(), [&](const CategoryValue &c) { return c.id == rule.categoryID; }))
        result.categoryID.clear();
    return result;
}

PreviewCard previewCard(const RuleValue &rule, const SortingRulePreview &preview, bool hasValidationMessage)
{
    using Outcome = SortingRulePreview::Match::Outcome;
    const QList<SortingRulePreview::Match> &matches = preview.matches;
    PreviewCard card;
    card.countText = QStringLiteral("Shody v uložené historii: %1").arg(matches.size());
    // Checked first: a disabled rule gets only the count and its sentence, with no rows listed
    // even when matches exist.
    if (!rule.isEnabled) {
        card.state = PreviewCard::State::disabled;
        card.stateText = QStringLiteral("Vypnuté pravidlo se nepoužije.");
        return card;
    }
    if (matches.isEmpty()) {
        card.state = PreviewCard::State::empty;
        // The caller's flag separates a rule not yet valid, whose preview is empty, from a valid
        // rule that catches nothing stored.
        card.stateText = hasValidationMessage
                             ? QStringLiteral("Vyplň pravidlo a kategorii pro náhled shod.")
                             : QStringLiteral("Žádný uložený pohyb zatím neodpovídá. Pravidlo může platit pro "
                                              "budoucí platby.");
        return card;
    }
    card.state = PreviewCard::State::matches;
    // Counts run over all matches, not only the listed rows.
    const auto count = [&](Outcome outcome) {
        return std::count_if(matches.begin(), matches.end(),
                             [&](const SortingRulePreview::Match &m) { return m.outcome == outcome; });
    };
    card.summary = QStringLiteral("Ruční zařazení: %1 · přednost jiného pravidla: %2")
                       .arg(count(Outcome::manual))
                       .arg(count(Outcome::earlierRule));
    // mid keeps at most listedMatches rows; for example, 250 matches list 100 and set moreLine to
    // the first 100 of 250.
    card.rows = matches.mid(0, listedMatches);
    if (matches.size() > listedMatches)
        card.moreLine = QStringLiteral("Zobrazeno prvních %1 shod z %2.").arg(listedMatches).arg(matches.size());
    return card;
}

QString matchDetail(const SortingRulePreview::Match &match)
{
    return ReminderDates::text(match.transaction.date, QStringLiteral("d. MMMM yyyy")) + QStringLiteral(" · ")
           + outcomeLabel(match.outcome);
}

QString matchAmount(const SortingRulePreview::Match &match)
{
    return formatMoney(match.transaction.amount, match.transaction.currency, 2, 2);
}

} // namespace zorvik::SortingRuleForm
