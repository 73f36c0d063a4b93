#pragma once

#include <QString>
#include <optional>

namespace zorvik::EcosystemLinks {

// A variable symbol from outside: trimmed of white space and line breaks, then 1 to 10
// ASCII digits, kept as text so leading zeros stay.
std::optional<QString> invoiceNumber(const QString &text);

} // namespace zorvik::EcosystemLinks
