#pragma once

#include "core/categories/rule_value.h"

#include <QString>
#include <optional>

namespace zorvik {

// Stored sorting-rule row of the history store; ids carry the scope prefix as categories do.
struct SortingRule {
    qint64 rowID = 0; // 0 until stored
    QString id;
    std::optional<QString> accountScope;
    QString fieldRaw;
    QString pattern;
    QString signRaw;
    QString categoryID;
    int priority = 0;
    bool isEnabled = true;

    SortingRule() = default;
    SortingRule(const RuleValue &value, const std::optional<QString> &accountScope);

    // Absent when the field or sign text is not one the program knows.
    std::optional<RuleValue> value() const;

    friend bool operator==(const SortingRule &, const SortingRule &) = default;
};

} // namespace zorvik
