#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>
#include <optional>

namespace zorvik {

namespace recordjson {
struct Reader;
}

// The text form of a local account's UUID: 36 characters, upper-case hexadecimal
// digits and hyphens. Every per-account store keys its rows by it.
QString accountScope(const QUuid &id);

// Reads the 8-4-4-4-12 form in either case; braces, URNs and other lengths are refused.
std::optional<QUuid> accountUuidFromText(QStringView text);

// An account UUID field of a stored record: missing or null is allowed unless required;
// any other value that is not such a text fails the record.
std::optional<QUuid> readAccountUuid(recordjson::Reader &reader, QStringView key, bool required);

} // namespace zorvik
