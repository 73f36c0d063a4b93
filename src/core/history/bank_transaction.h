#pragma once

#include "core/bank/movement_split.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorvik {

struct VurTransaction;

// Stored form of one bank movement of one bank account. The bank-given fields are
// replaced by every download; the categorisation (category, manual flag, rule, split)
// belongs to the user and downloads never write it.
struct BankTransaction {
    static constexpr qsizetype maximumSplitDataSize = 16384;

    qint64 rowID = 0; // 0 until stored
    QString storageKey; // accountKey + ":" + vurID, unique
    QString accountKey;
    QString vurID;
    Instant date;
    QString amountText; // canonical plain decimal text
    QString currency;
    std::optional<QString> contraName;
    std::optional<QString> userMessage;
    std::optional<QString> variableSymbol;
    std::optional<QString> type;
    Instant updatedAt;
    std::optional<QString> categoryHint; // reserved, always empty
    std::optional<QString> categoryID;
    bool isManualCategory = false;
    std::optional<QString> matchedRuleID;
    std::optional<QString> contraAccount;
    std::optional<QString> contraBankCode;
    std::optional<QByteArray> splitData; // JSON of the movement's split

    BankTransaction() = default;
    // A new record with the bank-given fields; the transaction's own categorisation is
    // not copied.
    BankTransaction(const QString &accountKey, const VurTransaction &transaction, Instant updatedAt);

    // Overwrites the bank-given fields; keys and categorisation stay.
    void update(const VurTransaction &transaction, Instant at);

    // Throws VurHistoryError::unreadable for an amount that is not a number or split data
    // that is too large, not a split or not a consistent one.
    VurTransaction value() const;
    // The checks of value() for its two parsed fields, shared with the database's row
    // decoder; both throw VurHistoryError::unreadable.
    static Decimal readAmount(QStringView amountText);
    static MovementSplit readSplit(QByteArrayView splitData);

    friend bool operator==(const BankTransaction &, const BankTransaction &) = default;
};

} // namespace zorvik
