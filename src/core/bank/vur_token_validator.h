#pragma once

#include <QString>

namespace zorvik::VurTokenValidator {

// The one rule for bank tokens: white space and line breaks trimmed at both ends, then
// exactly 64 ASCII letters or digits. Returns the trimmed token; throws
// VurTokenError::invalidFormat() otherwise. The token is never changed beyond trimming.
QString validate(const QString &text);

} // namespace zorvik::VurTokenValidator
