#pragma once

#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"

#include <QList>
#include <QString>

namespace zorvik::SortingRulesList {

inline const QString orderNote = QStringLiteral("První shoda shora vyhrává · ruční zařazení při Sync zachováme.");
inline const QString missingCategory = QStringLiteral("Kategorie není dostupná");

// The category's name, marked when archived; a rule may outlive its category.
QString categoryName(const QString &categoryID, const QList<CategoryValue> &categories);
// "Protistrana obsahuje „…“" with the pattern exactly as stored.
QString matchLine(const RuleValue &rule);
// "Jen výdaj → Software".
QString targetLine(const RuleValue &rule, const QList<CategoryValue> &categories);
// A new enabled merchant rule aimed at the first category still offered, if any.
RuleValue newRule(const QList<CategoryValue> &categories);
// A new rule needs the store and at least one category that is not archived.
bool canAddRule(bool storeAvailable, const QList<CategoryValue> &categories);

} // namespace zorvik::SortingRulesList
