#pragma once

#include <QString>

namespace zorvik::VurSecret {

// The stable stand-in for a token everywhere outside the keychain: lower-case
// hexadecimal SHA-256 of the UTF-8 bytes, hashed exactly as given (callers trim first).
QString fingerprint(const QString &text);

} // namespace zorvik::VurSecret
