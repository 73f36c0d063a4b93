#include "core/history/bank_transaction.h"

#include "core/bank/vur_transaction.h"
#include "core/bank/movement_split_error.h"
#include "core/history/vur_history_error.h"

namespace zorvik {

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

VurTransaction BankTransaction::value() const
{
    const std::optional<Decimal> amount = Decimal::parse(amountText);
    if (!amount || amount->isNaN())
        throw VurHistoryError::unreadable();

    std::optional<MovementSplit> split;
    if (splitData) {
        if (splitData->size() > maximumSplitDataSize)
            throw VurHistoryError::unreadable();
        split = MovementSplit::decode(*splitData);
        if (!split)
            throw VurHistoryError::unreadable();
        try {
            split->validate();
        } catch (const MovementSplitError &) {
            throw VurHistoryError::unreadable();
        }
    }

    VurTransaction t;
    t.id = vurID;
    t.date = date;
    t.amount = *amount;
    t.currency = currency;
    t.counterpart = contraName;
    t.message = userMessage;
    t.variableSymbol = variableSymbol;
    t.kind = type;
    t.categoryID = categoryID;
    t.isManualCategory = isManualCategory;
    t.matchedRuleID = matchedRuleID;
    t.contraAccount = contraAccount;
    t.contraBankCode = contraBankCode;
    t.split = std::move(split);
    return t;
}

} // namespace zorvik
