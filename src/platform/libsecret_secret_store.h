#pragma once

#include "platform/secret_store.h"

namespace zorvik {

// Secrets in the desktop keychain through the Secret Service (libsecret). Items
// carry the attributes "service" and "account"; new ones go into the default
// collection, existing ones are read and changed in whichever collection holds
// them. A locked item is unlocked on the way (the keychain may ask the user);
// when it stays locked the call fails with SecretStatus::keychainLocked and
// changes nothing. When no Secret Service answers on the session bus, every call
// fails with SecretStatus::noKeychainAccess.
class LibsecretSecretStore final : public SecretStore {
public:
    SecretResult load(const QString &service, const QString &account) override;
    SecretResult add(const QString &service, const QString &account, const QString &label,
                     const QByteArray &data) override;
    SecretResult update(const QString &service, const QString &account, const QString &label,
                        const QByteArray &data) override;
    SecretResult updateLabel(const QString &service, const QString &account, const QString &label) override;
    SecretResult remove(const QString &service, const QString &account) override;
};

} // namespace zorvik
