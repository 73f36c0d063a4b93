#pragma once

#include "core/tax/set_aside_summary.h"

#include <QList>

namespace zorvik {

class TransferExclusionSet;
struct VurTransaction;

// The tax set-aside of one month: a pure calculation over values.
class TaxSetAsideEngine {
public:
    TaxSetAsideEngine() = delete;

    static constexpr int maximumPercent = 60;

    // Counts the month's CZK movements that are not own transfers; the percentage is
    // clamped to 0-60, the target rounded to whole crowns with halves going up.
    // Movements may come in any order and currency.
    static SetAsideSummary calculate(const QList<VurTransaction> &transactions, const ReserveMonth &month,
                                     int percent, SetAsideBasis basis, const Decimal &manualSaved,
                                     const TransferExclusionSet &exclusions);
};

} // namespace zorvik
