#pragma once

#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/workspace/category_budget.h"
#include "foundation/decimal.h"

#include <QList>
#include <optional>

namespace zorvik {

class ReserveMonth;
class TransferExclusionSet;

// One budget against what one Prague month spent in its category and currency.
struct BudgetProgress {
    enum class Status { ok, warning, over };

    CategoryBudget budget;
    std::optional<CategoryValue> category; // the expense category of the budget, if any
    Decimal spent;                         // never negative, in the budget's currency
    bool hasCoverage = false;

    // From the exact ratio spent / limit: at least 1 over, at least 0.8 warning.
    Status status() const;

    // One progress per budget, in their order. Counts outgoing movements of the month up
    // to now (never beyond tomorrow), own transfers left out, never converted.
    static QList<BudgetProgress> make(const QList<CategoryBudget> &budgets, const ReserveMonth &month,
                                      const QList<VurTransaction> &transactions,
                                      const QList<CategoryValue> &categories, const TransferExclusionSet &exclusions,
                                      const std::optional<VurDateRange> &coverage, Instant now);

    friend bool operator==(const BudgetProgress &, const BudgetProgress &) = default;
};

} // namespace zorvik
