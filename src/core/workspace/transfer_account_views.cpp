/*
 * Builds the texts the own-account list shows for an entry and for the synced account, and decides
 * whether the editor may save. Account numbers appear only in the masked form that
 * TransferAccountIdentity produces.
 */
#include "core/workspace/transfer_account_views.h"

#include "core/transfers/transfer_account_identity.h"
#include "foundation/text_rules.h"

namespace zorvik {

QString transferDisplayName(const TransferExclusionEntry &entry)
{
    // Only an empty label falls back to the generic text; a label made only of spaces is shown as
    // it stands.
    return entry.label.isEmpty() ? TransferAccountTexts::unnamed : entry.label;
}

QString transferActionsLabel(const TransferExclusionEntry &entry)
{
    return QStringLiteral("Akce účtu ") + transferDisplayName(entry) + QStringLiteral(", ")
           + TransferAccountIdentity::masked(entry.iban);
}

QString transferRemovalMessage(const TransferExclusionEntry &entry)
{
    return QStringLiteral("Odebereš ") + transferDisplayName(entry) + QStringLiteral(" · ")
           + TransferAccountIdentity::masked(entry.iban)
           + QStringLiteral(". Jeho pohyby se znovu započítají podle znaménka, pokud nejde o automaticky zahrnutý "
                            "Vur účet. Historie zůstane.");
}

std::optional<QString> syncedAccountLine(const std::optional<VurAccount> &account)
{
    // The line appears only when account and bank id together form an identity, for example
    // "19-2000145399" with bank "0800"; a missing account, or a number with two slashes, gives
    // none.
    if (!account || !TransferAccountIdentity::account(account->accountID, account->bankID))
        return std::nullopt;
    QString line = TransferAccountIdentity::masked(account->accountID);
    if (account->bankID)
        line += QStringLiteral(" / ") + *account->bankID;
    return line;
}

bool transferAccountEditorValid(const QString &iban, const QString &label, bool renaming)
{
    // The label rule holds for adding and renaming alike: graphemes are counted after trimming,
    // while the token check sees the raw label.
    if (graphemeCount(trimmedText(label)) > TransferExclusionEntry::maximumLabelLength || containsTokenRun(label))
        return false;
    if (renaming)
        return true;
    // Any exception from normalisation, not only SPDError, makes the IBAN invalid; the normalised
    // text itself is discarded.
    try {
        (void)TransferAccountIdentity::normalizedIBAN(iban);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace zorvik
