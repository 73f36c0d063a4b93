#pragma once

#include "foundation/json/json_value.h"

#include <QString>
#include <array>
#include <optional>

namespace zorvik {

// What the tax set-aside is a share of: the month's income minus its expenses, or its
// income alone.
enum class SetAsideBasis { netFlow, income };

inline constexpr std::array<SetAsideBasis, 2> allSetAsideBases{SetAsideBasis::netFlow, SetAsideBasis::income};

QString setAsideBasisRawValue(SetAsideBasis basis);
// Only "netFlow" and "income", exactly; any other text gives nothing.
std::optional<SetAsideBasis> setAsideBasisFromRawValue(const QString &raw);

// Stored and exchanged as the raw value text.
JsonValue setAsideBasisToJson(SetAsideBasis basis);
std::optional<SetAsideBasis> setAsideBasisFromJson(const JsonValue &json);

} // namespace zorvik
