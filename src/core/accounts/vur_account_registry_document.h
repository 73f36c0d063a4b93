#pragma once

#include "core/accounts/local_vur_account.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QUuid>
#include <optional>

namespace zorvik {

// The whole content of the accounts file.
struct VurAccountRegistryDocument {
    QList<LocalVurAccount> accounts; // in stored order; lists sort them by sortOrder
    std::optional<QUuid> activeAccountID;
    std::optional<QUuid> legacyOwnerID;
    bool legacyMigrationFinished = false;

    JsonValue toJson() const;
    static std::optional<VurAccountRegistryDocument> fromJson(const JsonValue &json);

    // The file's bytes: compact UTF-8, keys in field order, "/" escaped.
    QByteArray encoded() const;
    // nullopt for bytes that are not a complete, well-typed document. Values inside
    // are not checked here (the registry checks the ids).
    static std::optional<VurAccountRegistryDocument> decode(const QByteArray &bytes);

    friend bool operator==(const VurAccountRegistryDocument &, const VurAccountRegistryDocument &) = default;
};

} // namespace zorvik

Q_DECLARE_METATYPE(zorvik::VurAccountRegistryDocument)
