#pragma once

#include "foundation/decimal.h"

#include <QString>

namespace zorvik {

// One row of a ČNB ticket: CZK for `amount` units of the currency `code`.
struct CNBRate {
    QString code;
    qint64 amount = 0;
    Decimal rate;

    friend bool operator==(const CNBRate &, const CNBRate &) = default;
};

} // namespace zorvik
