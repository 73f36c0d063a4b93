#pragma once

#include "core/categories/category_kind.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <optional>

namespace zorvik {

// Which movement text a sorting rule searches.
enum class RuleField { merchant, message, variableSymbol };

QString ruleFieldText(RuleField field);
std::optional<RuleField> ruleFieldFromText(const QString &text);

// Which amounts a sorting rule may match.
enum class RuleAmountSign { any, income, expense };

QString ruleAmountSignText(RuleAmountSign sign);
std::optional<RuleAmountSign> ruleAmountSignFromText(const QString &text);
// Which target categories a sign allows: either kind for any, else the sign's own kind.
bool ruleSignFitsKind(RuleAmountSign sign, CategoryKind kind);

// User-perceived characters a stored pattern may have.
inline constexpr int maximumRulePatternLength = 120;

// The plain value of one sorting rule of a local account.
struct RuleValue {
    QString id;
    RuleField field = RuleField::merchant;
    QString pattern;
    RuleAmountSign sign = RuleAmountSign::any;
    QString categoryID;
    int priority = 0;
    bool isEnabled = true;

    // {"id", "field", "pattern", "sign", "categoryID", "priority", "isEnabled"}: the rule
    // entry of backups.
    JsonValue toJson() const;
    // All seven keys are required; a field or sign other than the raw values fails.
    static std::optional<RuleValue> fromJson(const JsonValue &json);

    friend bool operator==(const RuleValue &, const RuleValue &) = default;
};

// Plain code-point order of two texts.
bool codePointLess(const QString &a, const QString &b);

// Priority ascending, equal priorities by id in code-point order.
bool ruleListsBefore(const RuleValue &a, const RuleValue &b);

} // namespace zorvik
