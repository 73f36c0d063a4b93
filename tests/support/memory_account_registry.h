#pragma once

#include "platform/account_registry_storage.h"
#include "core/accounts/keychain_token_storage.h"
#include "core/accounts/vur_account_registry.h"
#include "platform/memory_secret_store.h"

#include <QString>

namespace zorvik {

// An account registry that keeps its document nowhere and its tokens in a keychain in
// memory, starting empty.
struct MemoryAccountRegistry {
    class NoStorage final : public AccountRegistryStorage {
    public:
        std::optional<QByteArray> load() override { return std::nullopt; }
        void save(const QByteArray &) override {}
    };

    MemorySecretStore keychain;
    VurAccountRegistry registry{std::make_unique<NoStorage>(),
                                std::make_unique<KeychainTokenStorage>(keychain, KeychainTokenStorage::vurTokenService,
                                                                       std::nullopt, QString()),
                                VurAccountRegistry::keychainTokenStorageFactory(keychain)};
};

// A well-formed token made of one repeated letter or digit.
inline QString repeatedToken(char c)
{
    return QString(64, QLatin1Char(c));
}

} // namespace zorvik
