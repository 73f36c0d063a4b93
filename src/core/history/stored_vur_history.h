#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace zorvik {

// What the history store shows for the current account; a plain value, never cached.
struct StoredVurHistory {
    std::optional<VurAccount> account;
    QList<VurTransaction> transactions; // newest first
    std::optional<Instant> lastSuccessAt;
    std::optional<QString> accountKey;
    bool bookmarkUsable = false;
    std::optional<QString> revision;
    QList<CategoryValue> categories; // by position
    QList<RuleValue> rules;          // by priority, then id
    QMap<QString, Decimal> reserves; // month key "yyyy-MM" -> amount set aside
    std::optional<VurDateRange> coverage;

    friend bool operator==(const StoredVurHistory &, const StoredVurHistory &) = default;
};

} // namespace zorvik
