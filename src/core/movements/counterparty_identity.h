#pragma once

#include <QString>

namespace zorvik {

struct VurTransaction;

// The one rule by which two movements belong to the same counterparty. Aliases are
// stored under `id`, so the keys and their digest must never change.
struct CounterpartyIdentity {
    QString id;                         // 64 lower-case hex digits: SHA-256 of the key
    QString basis;                      // why movements were grouped, for the user
    bool groupsRelatedPayments = false; // false: the key names this one movement

    explicit CounterpartyIdentity(const VurTransaction &movement);

    // The text whose digest is `id`: "account:…", "name:…" or "movement:…".
    static QString key(const VurTransaction &movement);

    friend bool operator==(const CounterpartyIdentity &, const CounterpartyIdentity &) = default;
};

} // namespace zorvik
