#pragma once

#include "core/accounts/token_storage.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class SecretStore;

// A bank token in one keychain item. Per local account the item's account name is
// "vur-api-token." + the account's UUID in lower case; without an account it is the
// legacy item "vur-api-token" of the one-account era. Labels never carry a
// token-shaped run: such runs become "***TOKEN***".
class KeychainTokenStorage final : public TokenStorage {
public:
    // The service of every bank-token item.
    static inline const QString vurTokenService = QStringLiteral("cz.brennholt.zorvik.vur-token");

    // `store` must outlive this value. The label is ignored for the legacy item.
    KeychainTokenStorage(SecretStore &store, const QString &service, const std::optional<QUuid> &accountID,
                         const QString &label);

    const QString &service() const { return m_service; }
    const QString &accountName() const { return m_accountName; }
    const QString &label() const { return m_label; }

    void updateLabel(const QString &label) override;
    void save(const QString &secret) override;
    std::optional<QString> load() override;
    void remove() override;

    // "Zorvik – Vur API token (" + label with token-shaped runs masked + ")".
    static QString accountItemLabel(const QString &accountLabel);

private:
    SecretStore *m_store;
    QString m_service;
    QString m_accountName;
    QString m_label;
};

} // namespace zorvik
