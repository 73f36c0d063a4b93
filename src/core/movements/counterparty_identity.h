#pragma once

#include <QHash>
#include <QString>
#include <optional>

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

// The `id`s of many movements: movements with the same counter-account and
// counterpart share the work of one.
class CounterpartyIdentities {
public:
    QString id(const VurTransaction &movement);

private:
    QHash<QString, std::optional<QString>> m_ids; // by what the key depends on; nothing: per movement
};

} // namespace zorvik
