#pragma once

#include "platform/account_registry_storage.h"

namespace zorvik {

// A document in one private file (0600 in 0700 folders), replaced atomically so a
// reader sees the old or the new bytes, never a mix.
class FileAccountRegistryStorage final : public AccountRegistryStorage {
public:
    // An empty path means defaultPath().
    explicit FileAccountRegistryStorage(const QString &path = {});

    // "ZorvikAccounts/accounts.json" in the application's data folder.
    static QString defaultPath();

    const QString &path() const { return m_path; }

    std::optional<QByteArray> load() override;
    void save(const QByteArray &bytes) override;

private:
    QString m_path;
};

} // namespace zorvik
