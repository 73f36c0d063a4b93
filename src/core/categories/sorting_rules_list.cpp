/*
 * Builds the texts and default values shown for a list of sorting rules: each rule becomes a match
 * line and a target line, with the target category looked up by id in the given list. A new rule
 * gets a fresh UUID and points at the first category that is not archived. canAddRule allows
 * adding only when the store is available and such a category exists, so newRule's empty category
 * id only arises where canAddRule is false.
 */
#include "core/categories/sorting_rules_list.h"

#include "core/categories/sorting_rule_form.h"
#include "foundation/json/record_json.h"

#include <QUuid>
#include <algorithm>

namespace zorvik::SortingRulesList {

QString categoryName(const QString &categoryID, const QList<CategoryValue> &categories)
{
    // Linear search. With duplicate ids the first one wins, and an id absent from the list (or an
    // empty list) yields missingCategory.
    const auto found = std::find_if(categories.cbegin(), categories.cend(),
                                    [&](const CategoryValue &category) { return category.id == categoryID; });
    if (found == categories.cend())
        return missingCategory;
    return found->isArchived ? found->name + QStringLiteral(" (archiv)") : found->name;
}

QString matchLine(const RuleValue &rule)
{
    return SortingRuleForm::fieldLabel(rule.field) + QStringLiteral(" obsahuje „") + rule.pattern
           + QStringLiteral("“");
}

QString targetLine(const RuleValue &rule, const QList<CategoryValue> &categories)
{
    return SortingRuleForm::signLabel(rule.sign) + QStringLiteral(" → ") + categoryName(rule.categoryID, categories);
}

RuleValue newRule(const QList<CategoryValue> &categories)
{
    const auto active = std::find_if(categories.cbegin(), categories.cend(),
                                     [](const CategoryValue &category) { return !category.isArchived; });
    return RuleValue{recordjson::uuidText(QUuid::createUuid()),
                     RuleField::merchant,
                     QString(),
                     RuleAmountSign::any,
                     active == categories.cend() ? QString() : active->id,
                     0,
                     true};
}

bool canAddRule(bool storeAvailable, const QList<CategoryValue> &categories)
{
    return storeAvailable && std::any_of(categories.cbegin(), categories.cend(),
                                         [](const CategoryValue &category) { return !category.isArchived; });
}

} // namespace zorvik::SortingRulesList
