#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>
#include <optional>

namespace zorvik {

// The text form of a local account's UUID: 36 characters, upper-case hexadecimal
// digits and hyphens. Every per-account store keys its rows by it.
QString accountScope(const QUuid &id);

// Reads the 8-4-4-4-12 form in either case; braces, URNs and other lengths are refused.
std::optional<QUuid> accountUuidFromText(QStringView text);

} // namespace zorvik
