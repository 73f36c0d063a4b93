#pragma once

#include "core/qr/spd_error.h"

#include <QString>

namespace zorvik {

// The IBAN steps of the payment-descriptor writer, shared with the own-account list:
// refuses a token-shaped run (invalidText), then checks the pattern and, for the
// countries it knows, the length (iban). Check digits are not verified.
// Returns the IBAN without white space, upper-cased; throws SPDError.
QString spdNormalizedIBAN(const QString &iban);

} // namespace zorvik
