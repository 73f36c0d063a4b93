#pragma once

#include <QByteArray>
#include <QUuid>

namespace zorvik {

// An encrypted backup file waiting for its password: its bytes as read, under an id of
// its own, so that opening the same file again starts afresh.
struct EncryptedBackupInput {
    QUuid id;
    QByteArray data;

    static EncryptedBackupInput make(QByteArray data) { return {QUuid::createUuid(), std::move(data)}; }

    friend bool operator==(const EncryptedBackupInput &, const EncryptedBackupInput &) = default;
};

} // namespace zorvik
