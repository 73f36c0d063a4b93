#pragma once

#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

struct VurAccount;

// Stored header of a bank account's latest statement: its identity and closing balance.
struct AccountSnapshot {
    qint64 rowID = 0; // 0 until stored
    QString accountKey; // unique
    QString accountID;
    std::optional<QString> bankID;
    QString currency;
    QString closingBalanceText; // canonical plain decimal text
    Instant fetchedAt;
    std::optional<Instant> periodEnd;

    AccountSnapshot() = default;
    AccountSnapshot(const QString &accountKey, const VurAccount &account, Instant fetchedAt);

    // Balance, period end and fetch time; the identity fields never change.
    void update(const VurAccount &account, Instant at);

    // Throws VurHistoryError::unreadable when the balance text is not a number.
    VurAccount value() const;

    friend bool operator==(const AccountSnapshot &, const AccountSnapshot &) = default;
};

} // namespace zorvik
