/*
 * Decides which bank movements are transfers between the user's own accounts and drops them from
 * figures. The set holds identities built from valid IBANs and from a synced account's number.
 * isTransfer matches a movement's counter-account against those identities, and financialRows
 * applies that test to a whole list. Sets are values: including returns an extended copy and
 * leaves the original as it was.
 */
#include "core/transfers/transfer_exclusion_set.h"

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"

#include <vector>

namespace zorvik {

TransferExclusionSet::TransferExclusionSet(const QStringList &ibans, const std::optional<VurAccount> &account)
{
    for (const QString &text : ibans) {
        if (auto identity = TransferAccountIdentity::iban(text))
            m_identities.insert(std::move(*identity));
    }
    // including copies this set, so assigning its result keeps the IBAN identities gathered above
    // and adds the account's own number.
    if (account)
        *this = including(*account);
}

TransferExclusionSet TransferExclusionSet::including(const VurAccount &account) const
{
    TransferExclusionSet extended = *this;
    if (auto own = TransferAccountIdentity::account(account.accountID, account.bankID))
        extended.m_identities.insert(std::move(*own));
    return extended;
}

bool TransferExclusionSet::isTransfer(const VurTransaction &movement) const
{
    // An empty set matches nothing, so building the counter-account's identity is skipped.
    if (m_identities.isEmpty())
        return false;
    const auto counterAccount = TransferAccountIdentity::account(movement.contraAccount, movement.contraBankCode);
    return counterAccount && m_identities.contains(*counterAccount);
}

QList<VurTransaction> TransferExclusionSet::financialRows(const QList<VurTransaction> &movements) const
{
    // Copying 100 000 movements costs more than testing them: without a transfer the
    // input is shared as it is.
    std::vector<bool> transfer(size_t(movements.size()), false);
    qsizetype transfers = 0;
    for (qsizetype i = 0; i < movements.size(); ++i) {
        transfer[size_t(i)] = isTransfer(movements.at(i));
        transfers += transfer[size_t(i)] ? 1 : 0;
    }
    if (transfers == 0)
        return movements;
    QList<VurTransaction> rows;
    // Example: 5 movements with 2 transfers reserve 3 rows, and the two marked ones are left out
    // in the second pass.
    rows.reserve(movements.size() - transfers);
    for (qsizetype i = 0; i < movements.size(); ++i) {
        if (!transfer[size_t(i)])
            rows.append(movements.at(i));
    }
    return rows;
}

} // namespace zorvik
