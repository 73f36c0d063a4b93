/*
 * Converts a ConflictPolicy to its stored raw text and back, and to the title the restore review
 * shows.
 */
#include "core/history/conflict_policy.h"

namespace zorvik {

QString conflictPolicyRawValue(ConflictPolicy policy)
{
    return policy == ConflictPolicy::useBackup ? QStringLiteral("useBackup") : QStringLiteral("keepLocal");
}

std::optional<ConflictPolicy> conflictPolicyFromRawValue(const QString &raw)
{
    // Searches allConflictPolicies, so a policy missing from that array is never parsed back;
    // unknown or empty text gives nullopt.
    for (const ConflictPolicy policy : allConflictPolicies) {
        if (conflictPolicyRawValue(policy) == raw)
            return policy;
    }
    return std::nullopt;
}

QString conflictPolicyTitle(ConflictPolicy policy)
{
    return policy == ConflictPolicy::useBackup ? QStringLiteral("Použít hodnoty ze zálohy")
                                               : QStringLiteral("Ponechat místní hodnoty");
}

} // namespace zorvik
