/*
 * Moves a VurAccount into and out of its stored snapshot. The constructor fixes the identity
 * fields and leaves the changing ones to update. value rebuilds the account by parsing the stored
 * balance text back into a Decimal.
 */
#include "core/history/account_snapshot.h"

#include "core/bank/vur_account.h"
#include "core/history/vur_history_error.h"

namespace zorvik {

AccountSnapshot::AccountSnapshot(const QString &key, const VurAccount &account, Instant at)
    : accountKey(key), accountID(account.accountID), bankID(account.bankID), currency(account.currency)
{
    update(account, at);
}

void AccountSnapshot::update(const VurAccount &account, Instant at)
{
    // The balance is kept as text, so value must parse it again.
    closingBalanceText = account.closingBalance.toString();
    periodEnd = account.periodEnd;
    fetchedAt = at;
}

VurAccount AccountSnapshot::value() const
{
    const std::optional<Decimal> balance = Decimal::parse(closingBalanceText);
    // A balance that does not parse, or parses as NaN, throws instead of yielding a default
    // account.
    if (!balance || balance->isNaN())
        throw VurHistoryError::unreadable();
    VurAccount account;
    account.accountID = accountID;
    account.bankID = bankID;
    account.currency = currency;
    account.closingBalance = *balance;
    account.periodEnd = periodEnd;
    return account;
}

} // namespace zorvik
