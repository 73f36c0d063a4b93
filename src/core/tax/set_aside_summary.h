#pragma once

#include "core/tax/reserve_month.h"
#include "core/tax/set_aside_basis.h"
#include "foundation/decimal.h"

#include <QString>
#include <optional>

namespace zorvik {

// One month's tax set-aside: what was counted, what to put aside and what was put aside.
struct SetAsideSummary {
    ReserveMonth month;
    int percent = 0; // as used, 0 to 60
    SetAsideBasis basis = SetAsideBasis::netFlow;
    Decimal income;      // positive amounts of the counted movements
    Decimal expenses;    // absolute values of their negative amounts
    Decimal base;        // keeps its sign
    Decimal target;      // whole crowns, never negative
    Decimal manualSaved; // never negative
    int transactionCount = 0;      // CZK movements that are not own transfers
    int excludedCurrencyCount = 0; // movements in another currency
    int excludedTransferCount = 0; // CZK movements to or from own accounts

    // "15 % z čistého pohybu · orientační"
    QString caption() const;
    // How much of the target is put aside, at most 1; none without a CZK movement,
    // a target or a saved amount.
    std::optional<Decimal> progress() const;

    friend bool operator==(const SetAsideSummary &, const SetAsideSummary &) = default;
};

} // namespace zorvik
