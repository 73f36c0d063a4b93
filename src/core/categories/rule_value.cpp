/*
 * Maps the rule enums to and from their stored text names, ties a sign to the category kinds it
 * may target, orders rules for matching, and writes and reads a rule as JSON. Each FromText
 * function tries every enumerator through its Text function, so the two directions agree and an
 * unknown text gives nullopt.
 */
#include "core/categories/rule_value.h"

#include "foundation/json/record_json.h"

#include <algorithm>
#include <limits>

namespace zorvik {

QString ruleFieldText(RuleField field)
{
    switch (field) {
    case RuleField::merchant:
        return QStringLiteral("merchant");
    case RuleField::message:
        return QStringLiteral("message");
    case RuleField::variableSymbol:
        return QStringLiteral("variableSymbol");
    }
    // Reached only for a value outside the enumerators; no enumerator maps to the empty text, so
    // it does not read back.
    return {};
}

std::optional<RuleField> ruleFieldFromText(const QString &text)
{
    for (RuleField f : {RuleField::merchant, RuleField::message, RuleField::variableSymbol}) {
        if (ruleFieldText(f) == text)
            return f;
    }
    return std::nullopt;
}

QString ruleAmountSignText(RuleAmountSign sign)
{
    switch (sign) {
    case RuleAmountSign::any:
        return QStringLiteral("any");
    case RuleAmountSign::income:
        return QStringLiteral("income");
    case RuleAmountSign::expense:
        return QStringLiteral("expense");
    }
    return {};
}

std::optional<RuleAmountSign> ruleAmountSignFromText(const QString &text)
{
    for (RuleAmountSign s : {RuleAmountSign::any, RuleAmountSign::income, RuleAmountSign::expense}) {
        if (ruleAmountSignText(s) == text)
            return s;
    }
    return std::nullopt;
}

bool ruleSignFitsKind(RuleAmountSign sign, CategoryKind kind)
{
    switch (sign) {
    case RuleAmountSign::any:
        return true;
    case RuleAmountSign::income:
        return kind == CategoryKind::income;
    case RuleAmountSign::expense:
        return kind == CategoryKind::expense;
    }
    return false;
}

bool codePointLess(const QString &a, const QString &b)
{
    // UTF-16 unit order differs from code-point order only around surrogates: shift them
    // above the rest of the BMP.
    const auto fix = [](char16_t u) -> char32_t {
        // Worked numbers: 0xE000 becomes 0xD800, 0xFFFF becomes 0xF7FF, and 0xD800 to 0xDFFF
        // become 0xF800 to 0xFFFF, so surrogate units, which encode code points above 0xFFFF, sort
        // above every other BMP unit.
        if (u >= 0xE000)
            return char32_t(u) - 0x800;
        if (u >= 0xD800)
            return char32_t(u) + 0x2000;
        return u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y)
            return fix(x) < fix(y);
    }
    // When one text is a prefix of the other, the shorter comes first; equal texts are not less.
    return a.size() < b.size();
}

bool ruleListsBefore(const RuleValue &a, const RuleValue &b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    // The id breaks priority ties, so the order does not depend on the order of the input list.
    return codePointLess(a.id, b.id);
}

JsonValue RuleValue::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("field"), ruleFieldText(field));
    o.insert(QStringLiteral("pattern"), pattern);
    o.insert(QStringLiteral("sign"), ruleAmountSignText(sign));
    o.insert(QStringLiteral("categoryID"), categoryID);
    o.insert(QStringLiteral("priority"), JsonValue::fromInt(priority));
    o.insert(QStringLiteral("isEnabled"), isEnabled);
    return o;
}

std::optional<RuleValue> RuleValue::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    RuleValue v;
    v.id = r.requiredText(u"id");
    const auto field = ruleFieldFromText(r.requiredText(u"field"));
    v.pattern = r.requiredText(u"pattern");
    const auto sign = ruleAmountSignFromText(r.requiredText(u"sign"));
    v.categoryID = r.requiredText(u"categoryID");
    const qint64 priority = r.requiredInteger(u"priority");
    v.isEnabled = r.requiredBool(u"isEnabled");
    // All required reads happen before this check, so r.failed covers any missing or mistyped key.
    // The priority is read as 64-bit and refused outside int range rather than truncated; for
    // example, 3000000000 gives nullopt.
    if (r.failed || !field || !sign || priority < std::numeric_limits<int>::min()
        || priority > std::numeric_limits<int>::max())
        return std::nullopt;
    v.field = *field;
    v.sign = *sign;
    v.priority = int(priority);
    return v;
}

} // namespace zorvik
