/*
 * save() tries update first and only on itemNotFound tries add; if add then reports duplicateItem,
 * because another writer created the item in between, it updates once more. Any other status is
 * returned at once.
 */
#include "platform/secret_store.h"

namespace zorvik {

SecretResult SecretStore::save(const QString &service, const QString &account, const QString &label,
                               const QByteArray &data)
{
    SecretResult result = update(service, account, label, data);
    if (result.status != SecretStatus::itemNotFound)
        return result;
    result = add(service, account, label, data);
    if (result.status != SecretStatus::duplicateItem)
        return result;
    return update(service, account, label, data);
}

} // namespace zorvik
