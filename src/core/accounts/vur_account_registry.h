#pragma once

#include "platform/account_registry_storage.h"
#include "core/accounts/token_storage.h"
#include "core/accounts/vur_account_registry_document.h"
#include "foundation/instant.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zorvik {

class SecretStore;
struct VurAccount;

// The list of local accounts and the owner of the accounts file. Every change builds a
// whole new document, writes it, and only then publishes it: a failed write leaves the
// file and `document` as they were. Tokens never enter the file, only their
// fingerprints; each account's token lives in its own keychain item.
//
// Operations throw VurAccountError, or VurTokenError from the token rule and the
// keychain. Main thread only.
class VurAccountRegistry : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::VurAccountRegistryDocument document READ document NOTIFY documentChanged)

public:
    // The token item of one account, made from its id and current label.
    using TokenStorageFactory = std::function<std::unique_ptr<TokenStorage>(const QUuid &id, const QString &label)>;

    // Reads the stored document; nothing stored yet gives the empty one and writes
    // nothing. Unreadable bytes, a malformed document or repeated account ids throw
    // VurAccountError::registryUnavailable and leave the file untouched.
    VurAccountRegistry(std::unique_ptr<AccountRegistryStorage> storage, std::unique_ptr<TokenStorage> legacy,
                       TokenStorageFactory tokenStorage, QObject *parent = nullptr);
    ~VurAccountRegistry() override;

    // Bank-token items of the keychain under "cz.brennholt.zorvik.vur-token"; `store`
    // must outlive every storage made.
    static TokenStorageFactory keychainTokenStorageFactory(SecretStore &store);

    // Replaceable in tests: the time stamped on new accounts and the source of new ids.
    void setClock(std::function<Instant()> now);
    void setIdGenerator(std::function<QUuid()> newID);

    const VurAccountRegistryDocument &document() const { return m_document; }
    // By sortOrder ascending; equal sortOrders keep their stored order.
    QList<LocalVurAccount> accounts() const;
    // The account named by activeAccountID; none when it is unset or names no account.
    std::optional<LocalVurAccount> active() const;

    // The account's token, none when its item is empty.
    std::optional<QString> loadToken(const QUuid &id) const;
    // Adds an account with its token, makes it active and returns its id.
    QUuid add(const QString &label, const QString &token);
    void replaceToken(const QUuid &id, const QString &token);
    void deleteToken(const QUuid &id);
    // Deletes the token, then the account; the active account moves to the first
    // remaining one in stored order.
    void remove(const QUuid &id);
    // None clears the choice. Always rewrites the file.
    void select(const std::optional<QUuid> &id);
    void rename(const QUuid &id, const QString &label);
    // Whether statements of `info` may be bound to the account; changes nothing.
    void validateBinding(const QUuid &id, const VurAccount &info) const;
    // Binds the bank account and records the last success (none clears it).
    void bind(const QUuid &id, const VurAccount &info, std::optional<Instant> at);
    void clearLastSyncDates();
    // The one-time move of the token of the one-account era into a per-account item.
    // `info`: the bank account of the locally stored history, if any.
    void migrateLegacy(const std::optional<VurAccount> &info);
    // Adopts a whole document from a backup restore.
    void commitRestoredDocument(const VurAccountRegistryDocument &document);

Q_SIGNALS:
    // Only when the committed document differs from the previous one.
    void documentChanged();
    // Only when the active account (its id or any of its fields) changed.
    void activeChanged();

private:
    void commit(const VurAccountRegistryDocument &next);
    const LocalVurAccount *find(const QUuid &id) const;
    void rejectDuplicate(const QString &token, const std::optional<QUuid> &except) const;
    void updateKeychainLabel(const QUuid &id);
    static QString checkedLabel(const QString &trimmedLabel);

    std::unique_ptr<AccountRegistryStorage> m_storage;
    std::unique_ptr<TokenStorage> m_legacy;
    TokenStorageFactory m_tokenStorage;
    std::function<Instant()> m_now;
    std::function<QUuid()> m_newID;
    VurAccountRegistryDocument m_document;
};

} // namespace zorvik
