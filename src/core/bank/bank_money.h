#pragma once

#include "foundation/decimal.h"

#include <QString>

namespace zorvik {

// Exact money text: cs_CZ currency format with 2 to 6 fraction digits, half to even.
struct BankMoney {
    static QString preciseString(const Decimal &amount, const QString &currency);
    // Three upper-case ASCII letters: the only form the bank sends and a split stores.
    static bool isCurrencyCode(const QString &code);
};

} // namespace zorvik
