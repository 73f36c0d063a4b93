#pragma once

#include "core/accounts/token_storage.h"

namespace zorvik {

class SecretStore;

// The one password of the encrypted automatic backups, in the user's keyring. Every
// failure, an unreadable item included, throws AutomaticBackupError::keychain. The
// password is stored as given; the caller judges it.
class KeychainBackupPasswordStorage final : public TokenStorage {
public:
    static inline const QString service = QStringLiteral("cz.brennholt.zorvik.backup-password");
    static inline const QString account = QStringLiteral("automatic-local-backup");
    static inline const QString label = QStringLiteral("Zorvik – heslo šifrovaných záloh");

    explicit KeychainBackupPasswordStorage(SecretStore &store) : m_store(&store) {}

    // The label is fixed: nothing to do.
    void updateLabel(const QString &) override {}
    void save(const QString &password) override;
    std::optional<QString> load() override;
    void remove() override;

private:
    SecretStore *m_store;
};

} // namespace zorvik
