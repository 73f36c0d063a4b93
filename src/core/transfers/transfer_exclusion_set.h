#pragma once

#include "core/transfers/transfer_account_identity.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

namespace zorvik {

struct VurAccount;
struct VurTransaction;

// The user's own accounts as seen from the active local account: movements to and
// from them are neither income nor spending. Built afresh wherever a figure is made.
class TransferExclusionSet {
public:
    TransferExclusionSet() = default;
    // Every IBAN that passes the IBAN check (the others are skipped) and the synced
    // account's own number, so that it counts even with an empty list.
    TransferExclusionSet(const QStringList &ibans, const std::optional<VurAccount> &account);

    const QSet<TransferAccountIdentity> &identities() const { return m_identities; }
    // This set and the account's own number, when it has one.
    TransferExclusionSet including(const VurAccount &account) const;

    // The counter-account has an identity and it is one of the set's.
    bool isTransfer(const VurTransaction &movement) const;
    // The movements that are not own transfers, in input order; a new list.
    QList<VurTransaction> financialRows(const QList<VurTransaction> &movements) const;

    friend bool operator==(const TransferExclusionSet &, const TransferExclusionSet &) = default;

private:
    QSet<TransferAccountIdentity> m_identities;
};

} // namespace zorvik
