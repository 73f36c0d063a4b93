#pragma once

#include "core/history/vur_bookmark_storage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class SecretStore;

// The binding of one local account in its own keychain item. Every failure other than
// a missing or unreadable item is VurAPIError::keychainUnavailable.
class KeychainBookmarkStorage final : public VurBookmarkStorage {
public:
    static inline const QString service = QStringLiteral("cz.brennholt.zorvik.sync-binding");
    static inline const QString label = QStringLiteral("Zorvik – návaznost synchronizace");

    // `store` must outlive this value.
    KeychainBookmarkStorage(SecretStore &store, const QUuid &accountID);

    // "vur-sync-binding." + the account's UUID in lower case.
    const QString &accountName() const { return m_accountName; }

    // Empty when there is no item or its data is not a binding.
    std::optional<VurBookmarkBinding> load() override;
    void save(const VurBookmarkBinding &binding) override;
    void remove() override;

    // {"tokenFingerprint", "accountKey", "revision"}, compact, in that order.
    static QByteArray encoded(const VurBookmarkBinding &binding);
    // Needs the three members as strings; any others are ignored.
    static std::optional<VurBookmarkBinding> decoded(QByteArrayView data);

private:
    SecretStore *m_store;
    QString m_accountName;
};

} // namespace zorvik
