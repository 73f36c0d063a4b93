#pragma once

#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>

namespace zorvik {

struct VurTransaction;
class TransferExclusionSet;

// How a set of movements becomes income, spending, own-account transfers and counts.
struct DashboardTotals {
    Decimal income;
    Decimal expenses;            // a positive magnitude
    int movementCount = 0;
    int excludedCurrencyCount = 0; // other currencies; in no sum
    Decimal transferIn;
    Decimal transferOut;         // a positive magnitude
    int transferCount = 0;

    // The movements dated in the half-open interval. A NaN amount counts nowhere; the
    // currency test (case-sensitive) comes before the own-transfer test.
    static DashboardTotals make(const QList<VurTransaction> &transactions, const QString &currency,
                                const DateInterval &interval, const TransferExclusionSet &exclusions);

    friend bool operator==(const DashboardTotals &, const DashboardTotals &) = default;
};

} // namespace zorvik
