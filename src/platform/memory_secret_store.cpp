/*
 * Keeps items in a QMap keyed by the pair of service and account, and follows the keychain's rules
 * for each status. Every operation except item() first checks its own fail switch; when that
 * switch is set, it returns the switch's status with no data and changes nothing. Otherwise add
 * refuses an existing key, update and updateLabel refuse a missing one, and remove succeeds either
 * way. item() and itemCount() read the map with no fail switch, for assertions.
 */
#include "platform/memory_secret_store.h"

namespace zorvik {

SecretResult MemorySecretStore::load(const QString &service, const QString &account)
{
    if (failLoad)
        return {*failLoad, {}};
    const auto it = m_items.constFind({service, account});
    // A default SecretResult is success with no data, which is what load() answers when no item
    // exists.
    if (it == m_items.cend())
        return {};
    return {SecretStatus::success, it->data};
}

SecretResult MemorySecretStore::add(const QString &service, const QString &account, const QString &label,
                                    const QByteArray &data)
{
    if (failAdd)
        return {*failAdd, {}};
    if (m_items.contains({service, account}))
        return {SecretStatus::duplicateItem, {}};
    // The key stays in the map even if data is empty, so a later add under the same key gets
    // duplicateItem.
    m_items.insert({service, account}, {label, data});
    return {};
}

SecretResult MemorySecretStore::update(const QString &service, const QString &account, const QString &label,
                                       const QByteArray &data)
{
    if (failUpdate)
        return {*failUpdate, {}};
    const auto it = m_items.find({service, account});
    if (it == m_items.end())
        return {SecretStatus::itemNotFound, {}};
    *it = {label, data};
    return {};
}

SecretResult MemorySecretStore::updateLabel(const QString &service, const QString &account, const QString &label)
{
    if (failUpdateLabel)
        return {*failUpdateLabel, {}};
    const auto it = m_items.find({service, account});
    if (it == m_items.end())
        return {SecretStatus::itemNotFound, {}};
    it->label = label;
    return {};
}

SecretResult MemorySecretStore::remove(const QString &service, const QString &account)
{
    if (failRemove)
        return {*failRemove, {}};
    // Removing a key that is not there leaves the map as it was and still answers success.
    m_items.remove({service, account});
    return {};
}

std::optional<MemorySecretStore::Item> MemorySecretStore::item(const QString &service, const QString &account) const
{
    const auto it = m_items.constFind({service, account});
    if (it == m_items.cend())
        return std::nullopt;
    return *it;
}

} // namespace zorvik
