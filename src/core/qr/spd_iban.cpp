/*
 * Refuses token-shaped text as invalidText before normalising, so a pasted token is reported as
 * that rather than as a bad IBAN.
 */
#include "core/qr/spd_iban.h"

#include "core/bank/account_text.h"
#include "foundation/text_rules.h"

namespace zorvik {

QString spdNormalizedIBAN(const QString &iban)
{
    if (containsTokenRun(iban))
        throw SPDError(SPDError::Kind::invalidText);
    if (const auto normalized = AccountText::normalizedIBAN(iban))
        return *normalized;
    throw SPDError(SPDError::Kind::iban);
}

} // namespace zorvik
