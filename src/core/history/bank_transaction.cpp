/*
 * Converts between the stored record of a movement and its value. The constructor builds the keys
 * and then copies the bank-given fields through update(). value() rebuilds a VurTransaction from
 * the stored fields and passes the two parsed ones through readAmount() and readSplit(). Either
 * one throws VurHistoryError::unreadable, so a bad row fails as a whole instead of yielding a
 * partly filled movement.
 */
#include "core/history/bank_transaction.h"

#include "core/bank/vur_transaction.h"
#include "core/bank/movement_split_error.h"
#include "core/history/vur_history_error.h"

namespace zorvik {

// The storage key joins the account key and the bank id with a colon: account "A1" and movement
// "42" give "A1:42".
BankTransaction::BankTransaction(const QString &key, const VurTransaction &transaction, Instant at)
    : storageKey(key + QLatin1Char(':') + transaction.id), accountKey(key), vurID(transaction.id)
{
    update(transaction, at);
}

void BankTransaction::update(const VurTransaction &t, Instant at)
{
    date = t.date;
    amountText = t.amount.toString();
    currency = t.currency;
    contraName = t.counterpart;
    contraAccount = t.contraAccount;
    contraBankCode = t.contraBankCode;
    userMessage = t.message;
    variableSymbol = t.variableSymbol;
    type = t.kind;
    updatedAt = at;
}

Decimal BankTransaction::readAmount(QStringView text)
{
    const std::optional<Decimal> amount = Decimal::parse(text);
    // A text that parses but is not a number is refused the same way as one that does not parse.
    if (!amount || amount->isNaN())
        throw VurHistoryError::unreadable();
    return *amount;
}

MovementSplit BankTransaction::readSplit(QByteArrayView data)
{
    // The size is checked before decoding, so oversized data is refused without being parsed.
    if (data.size() > maximumSplitDataSize)
        throw VurHistoryError::unreadable();
    std::optional<MovementSplit> split = MovementSplit::decode(data);
    if (!split)
        throw VurHistoryError::unreadable();
    // A split that decodes but is inconsistent is turned into the same unreadable error, so
    // callers catch one error type.
    try {
        split->validate();
    } catch (const MovementSplitError &) {
        throw VurHistoryError::unreadable();
    }
    return std::move(*split);
}

VurTransaction BankTransaction::value() const
{
    const Decimal amount = readAmount(amountText);
    std::optional<MovementSplit> split;
    if (splitData)
        split = readSplit(*splitData);

    VurTransaction t;
    t.id = vurID;
    t.date = date;
    t.amount = amount;
    t.currency = currency;
    t.counterpart = contraName;
    t.message = userMessage;
    t.variableSymbol = variableSymbol;
    t.kind = type;
    // The categorisation comes from the record's own fields, which update() never touches.
    t.categoryID = categoryID;
    t.isManualCategory = isManualCategory;
    t.matchedRuleID = matchedRuleID;
    t.contraAccount = contraAccount;
    t.contraBankCode = contraBankCode;
    t.split = std::move(split);
    return t;
}

} // namespace zorvik
