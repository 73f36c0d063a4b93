#pragma once

#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// One local account: a label, the fingerprint of its bank token and, once a statement
// has been bound to it, the identity of its bank account. The token itself lives only
// in the account's keychain item.
struct LocalVurAccount {
    // A new account of its own: a new random id, created now, every other field at
    // its default.
    LocalVurAccount();

    QUuid id;
    QString label = QStringLiteral("Vur účet");
    bool usesDefaultLabel = true;
    std::optional<QString> vurAccountID;
    std::optional<QString> bankID;
    std::optional<QString> currency;
    std::optional<QString> accountKey;
    std::optional<QString> tokenFingerprint;
    Instant createdAt;
    qint64 sortOrder = 0;
    std::optional<Instant> lastSuccessAt;
    std::optional<QUuid> backupSourceID;

    // "••" + the last four characters of the account number + " · " + currency, or
    // "Čeká na první sync" before the first binding.
    QString shortInfo() const;

    // The accounts-file form: keys in field order, absent values left out.
    JsonValue toJson() const;
    // Every required key must be present with its type; a missing optional key and
    // null both mean absent. Unknown keys are ignored.
    static std::optional<LocalVurAccount> fromJson(const JsonValue &json);

    friend bool operator==(const LocalVurAccount &, const LocalVurAccount &) = default;
};

} // namespace zorvik
