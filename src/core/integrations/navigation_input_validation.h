#pragma once

#include "foundation/decimal.h"

#include <QStringView>
#include <optional>

namespace zorvik::NavigationInputValidation {

// The amount of a link, a command-line action or a QR prefill: only ASCII digits with an
// optional point and one or two decimals, untrimmed, above 0 and at most 9999999.99.
std::optional<Decimal> paymentAmount(QStringView text);

} // namespace zorvik::NavigationInputValidation
