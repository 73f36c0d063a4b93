#pragma once

#include "foundation/json/json_value.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zorvik {

// Deeper texts are refused, so hostile input cannot exhaust the stack of whoever
// walks or destroys the tree.
inline constexpr int jsonMaxDepth = 512;

// Reads one JSON text (RFC 8259) in UTF-8. The whole text is refused on invalid UTF-8
// anywhere, any syntax error, trailing bytes after the value, truncated input, empty
// input, nesting deeper than jsonMaxDepth, a key repeated within one object, and
// numbers beyond the range of double (1e400). A leading byte order mark is skipped.
// errorText, when given, receives a short description with the byte position.
std::optional<JsonValue> parseJson(QByteArrayView utf8, QString *errorText = nullptr);

} // namespace zorvik
