#pragma once

#include "foundation/decimal.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik::NavigationInputValidation {

// The amount of a link, a command-line action or a QR prefill: only ASCII digits with an
// optional point and one or two decimals, untrimmed, above 0 and at most 9999999.99.
std::optional<Decimal> paymentAmount(QStringView text);

// A payee-template name from outside: no control character anywhere (checked before
// trimming, so a trailing tab still refuses), then 1 to 35 characters once trimmed.
std::optional<QString> templateName(const QString &text);

// Control and format characters and the line and paragraph separators: tabs, line
// breaks, zero-width characters and direction marks all count.
bool hasControls(const QString &text);

} // namespace zorvik::NavigationInputValidation
