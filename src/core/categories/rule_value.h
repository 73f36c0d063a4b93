#pragma once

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

// The plain value of one sorting rule of a local account.
struct RuleValue {
    QString id;
    RuleField field = RuleField::merchant;
    QString pattern;
    RuleAmountSign sign = RuleAmountSign::any;
    QString categoryID;
    int priority = 0;
    bool isEnabled = true;

    friend bool operator==(const RuleValue &, const RuleValue &) = default;
};

// Plain code-point order of two texts.
bool codePointLess(const QString &a, const QString &b);

// Priority ascending, equal priorities by id in code-point order.
bool ruleListsBefore(const RuleValue &a, const RuleValue &b);

} // namespace zorvik
