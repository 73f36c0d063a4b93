/*
 * Keeps one bank token in a single keychain item through SecretStore. The constructor fixes the
 * item's service, account name and label. Save, load, updateLabel and remove each make one store
 * call and turn a failed status into a VurTokenError. A missing item counts as nothing to do for
 * remove and label updates, and as no token for load.
 */
#include "core/accounts/keychain_token_storage.h"

#include "core/bank/vur_token_error.h"
#include "foundation/text_rules.h"
#include "platform/secret_store.h"

#include <QStringDecoder>

namespace zorvik {

namespace {
const QString legacyAccountName = QStringLiteral("vur-api-token");
const QString legacyLabel = QStringLiteral("Zorvik – Vur API token");
} // namespace

QString KeychainTokenStorage::accountItemLabel(const QString &accountLabel)
{
    return QStringLiteral("Zorvik – Vur API token (") + replacingTokenRuns(accountLabel) + QStringLiteral(")");
}

KeychainTokenStorage::KeychainTokenStorage(SecretStore &store, const QString &service,
                                           const std::optional<QUuid> &accountID, const QString &label)
    : m_store(&store), m_service(service)
{
    if (accountID) {
        // The UUID is written without braces and lower-cased, giving "vur-api-token." plus 36
        // characters. Each account thus gets its own item beside the legacy one.
        m_accountName = legacyAccountName + QLatin1Char('.') + accountID->toString(QUuid::WithoutBraces).toLower();
        m_label = accountItemLabel(label);
    } else {
        m_accountName = legacyAccountName;
        m_label = legacyLabel;
    }
}

void KeychainTokenStorage::updateLabel(const QString &label)
{
    const SecretResult result = m_store->updateLabel(m_service, m_accountName, accountItemLabel(label));
    // A missing item has no label to update, so only other failing statuses throw.
    if (result.status != SecretStatus::success && result.status != SecretStatus::itemNotFound)
        throw VurTokenError::keychain(result.status);
}

void KeychainTokenStorage::save(const QString &secret)
{
    // Update first, add when missing, update again when an add raced with another writer.
    const SecretResult result = m_store->save(m_service, m_accountName, m_label, secret.toUtf8());
    if (!result.ok())
        throw VurTokenError::keychain(result.status);
}

std::optional<QString> KeychainTokenStorage::load()
{
    const SecretResult result = m_store->load(m_service, m_accountName);
    // No item means no token has been saved yet, not an error.
    if (result.status == SecretStatus::itemNotFound)
        return std::nullopt;
    if (!result.ok())
        throw VurTokenError::keychain(result.status);
    if (!result.data)
        return std::nullopt;
    // Decodes stateless and drops a leading BOM. Invalid UTF-8 sets hasError and is reported as
    // unreadable data, so no text with replacement characters is returned.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(*result.data);
    if (decoder.hasError())
        throw VurTokenError::unreadableData();
    return text;
}

void KeychainTokenStorage::remove()
{
    const SecretResult result = m_store->remove(m_service, m_accountName);
    if (result.status != SecretStatus::success && result.status != SecretStatus::itemNotFound)
        throw VurTokenError::keychain(result.status);
}

} // namespace zorvik
