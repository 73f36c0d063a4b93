#pragma once

#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// One payment order as typed: the raw texts the descriptor writer checks and normalises.
struct SPDPaymentInput {
    QString iban;     // required; spaces allowed
    QString bic;      // empty = none
    QString amount;   // "," or "." as decimal mark; empty = none
    QString currency; // ISO 4217; empty = none
    QString message;
    QString recipient;
    std::optional<Instant> dueDate;
    QString variableSymbol;
    QString specificSymbol;
    QString constantSymbol;
    bool instant = false; // ask for an instant payment

    friend bool operator==(const SPDPaymentInput &, const SPDPaymentInput &) = default;
};

} // namespace zorvik
