#pragma once

#include <QString>
#include <array>
#include <optional>

namespace zorvik {

// Which side wins when a restore finds a record both locally and in the backup. Records
// that exist on one side only are merged the same way under both.
enum class ConflictPolicy { keepLocal, useBackup };

inline constexpr std::array<ConflictPolicy, 2> allConflictPolicies{ConflictPolicy::keepLocal,
                                                                   ConflictPolicy::useBackup};

QString conflictPolicyRawValue(ConflictPolicy policy);
std::optional<ConflictPolicy> conflictPolicyFromRawValue(const QString &raw);
// The choice as the restore review names it.
QString conflictPolicyTitle(ConflictPolicy policy);

} // namespace zorvik
