#pragma once

#include "foundation/json/json_value.h"

#include <QByteArray>

namespace zorvik {

struct JsonWriteOptions {
    // Object members ordered by the Unicode code points of their keys (the same order
    // as the keys' UTF-8 bytes), instead of their stored order.
    bool sortedKeys = false;
    // Two-space indentation, one member or element per line and " : " after keys.
    // Empty containers stay "{}" and "[]". No trailing line break.
    bool pretty = false;
    // "/" written as "\/".
    bool escapeSlashes = false;
};

// UTF-8 JSON text. Strings escape '"', '\' and control characters below U+0020
// (\b \f \n \r \t, else \u00xx in lower-case hex); everything else is raw UTF-8, a
// lone surrogate becomes U+FFFD. Numbers are written as their literal text.
QByteArray writeJson(const JsonValue &value, const JsonWriteOptions &options = {});

// Orders texts by Unicode code point (UTF-16 code unit order differs above U+D7FF).
int compareByCodePoint(QStringView a, QStringView b);

} // namespace zorvik
