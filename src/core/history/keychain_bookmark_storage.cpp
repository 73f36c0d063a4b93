/*
 * Keeps one account's sync binding as a JSON item in the secret store, under the fixed service and
 * an account name built from the account's UUID. load, save and remove each make one call on the
 * store and map its status. A missing item means no binding on load and is no error on remove. Any
 * other failure throws keychainUnavailable. encoded and decoded are the two halves of the item's
 * data format, so what save writes is what load reads back.
 */
#include "core/history/keychain_bookmark_storage.h"

#include "core/bank/vur_api_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "platform/secret_store.h"

namespace zorvik {

KeychainBookmarkStorage::KeychainBookmarkStorage(SecretStore &store, const QUuid &accountID)
    : m_store(&store),
      m_accountName(QStringLiteral("vur-sync-binding.") + accountID.toString(QUuid::WithoutBraces).toLower())
{
}

std::optional<VurBookmarkBinding> KeychainBookmarkStorage::load()
{
    const SecretResult result = m_store->load(service, m_accountName);
    if (result.status == SecretStatus::itemNotFound)
        return std::nullopt;
    if (!result.ok())
        throw VurAPIError::keychainUnavailable();
    // A successful read that carries no data counts as no binding, not as a failure.
    if (!result.data)
        return std::nullopt;
    return decoded(*result.data);
}

void KeychainBookmarkStorage::save(const VurBookmarkBinding &binding)
{
    // Update first, add when missing, update once more when an add raced with another writer.
    const SecretResult result = m_store->save(service, m_accountName, label, encoded(binding));
    if (!result.ok())
        throw VurAPIError::keychainUnavailable();
}

void KeychainBookmarkStorage::remove()
{
    const SecretResult result = m_store->remove(service, m_accountName);
    if (result.status != SecretStatus::success && result.status != SecretStatus::itemNotFound)
        throw VurAPIError::keychainUnavailable();
}

QByteArray KeychainBookmarkStorage::encoded(const VurBookmarkBinding &binding)
{
    JsonObject o;
    o.insert(QStringLiteral("tokenFingerprint"), binding.tokenFingerprint);
    o.insert(QStringLiteral("accountKey"), binding.accountKey);
    o.insert(QStringLiteral("revision"), binding.revision);
    return writeJson(o);
}

// Unparsable JSON, a non-object, or a member that is missing or not a string gives no binding
// instead of throwing, unlike a failing store.
std::optional<VurBookmarkBinding> KeychainBookmarkStorage::decoded(QByteArrayView data)
{
    const std::optional<JsonValue> json = parseJson(data);
    if (!json || !json->isObject())
        return std::nullopt;
    const JsonObject &o = json->toObject();
    const auto fingerprint = o.string(u"tokenFingerprint");
    const auto key = o.string(u"accountKey");
    const auto revision = o.string(u"revision");
    if (!fingerprint || !key || !revision)
        return std::nullopt;
    return VurBookmarkBinding{*fingerprint, *key, *revision};
}

} // namespace zorvik
