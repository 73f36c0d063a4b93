/*
 * Hashes the text's UTF-8 bytes, unchanged, into SHA-256 hexadecimal.
 */
#include "core/bank/vur_secret.h"

#include "foundation/text_rules.h"

namespace zorvik::VurSecret {

QString fingerprint(const QString &text)
{
    return sha256Hex(text.toUtf8());
}

} // namespace zorvik::VurSecret
