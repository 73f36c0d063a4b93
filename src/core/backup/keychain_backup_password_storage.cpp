#include "core/backup/keychain_backup_password_storage.h"

#include "core/backup/automatic_backup_error.h"
#include "platform/secret_store.h"

#include <QStringDecoder>

namespace zorvik {

namespace {

[[noreturn]] void keychainFailed()
{
    throw AutomaticBackupError(AutomaticBackupError::Kind::keychain);
}

} // namespace

void KeychainBackupPasswordStorage::save(const QString &password)
{
    // Update, and add only when there is nothing to update; an add that meets an item
    // after all fails rather than trying again.
    const QByteArray data = password.toUtf8();
    const SecretResult updated = m_store->update(service, account, label, data);
    if (updated.ok())
        return;
    if (updated.status != SecretStatus::itemNotFound || !m_store->add(service, account, label, data).ok())
        keychainFailed();
}

std::optional<QString> KeychainBackupPasswordStorage::load()
{
    const SecretResult result = m_store->load(service, account);
    if (result.status == SecretStatus::itemNotFound || (result.ok() && !result.data))
        return std::nullopt;
    if (!result.ok())
        keychainFailed();
    // As typed: a byte order mark stays part of the password.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(*result.data);
    if (decoder.hasError())
        keychainFailed();
    return text;
}

void KeychainBackupPasswordStorage::remove()
{
    const SecretResult result = m_store->remove(service, account);
    if (!result.ok() && result.status != SecretStatus::itemNotFound)
        keychainFailed();
}

} // namespace zorvik
