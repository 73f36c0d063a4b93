#pragma once

#include "foundation/decimal.h"

namespace zorvik {

// One period's movements summed in the account currency: income and expenses of the
// counted movements, own-account transfers apart. Every sum is zero or more.
struct DashboardTotals {
    Decimal income;
    Decimal expenses;
    int movementCount = 0;
    // Movements in another currency, in no sum.
    int excludedCurrencyCount = 0;
    Decimal transferIn;
    Decimal transferOut;
    int transferCount = 0;

    friend bool operator==(const DashboardTotals &, const DashboardTotals &) = default;
};

} // namespace zorvik
