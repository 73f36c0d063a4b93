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
#include <QUuid>
#include <optional>

namespace zorvik {

// The stored-history part of one account of a backup: what a restore merges into the
// history store. All category and rule ids are plain, without a scope.
struct BackupAccountHistory {
    QUuid id;
    std::optional<VurAccount> bankAccount;
    std::optional<Instant> lastSuccessAt;
    std::optional<VurDateRange> coverage;
    QList<VurTransaction> transactions; // with categories, rule marks and splits
    QList<CategoryValue> categories;
    QList<RuleValue> rules;
    QMap<QString, Decimal> reserves; // month text "yyyy-MM" -> amount

    friend bool operator==(const BackupAccountHistory &, const BackupAccountHistory &) = default;
};

} // namespace zorvik
