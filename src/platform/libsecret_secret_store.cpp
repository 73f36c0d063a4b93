#include "platform/libsecret_secret_store.h"

#include <libsecret/secret.h>

#include <memory>

namespace zorvik {

namespace {

const SecretSchema *schema()
{
    static const SecretSchema s = [] {
        SecretSchema schema{};
        schema.name = "cz.brennholt.zorvik.GenericSecret";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return &s;
}

// The attribute table of one item; borrows the UTF-8 it keeps.
class Attributes {
public:
    Attributes(const QString &service, const QString &account)
        : m_service(service.toUtf8()), m_account(account.toUtf8()),
          m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table, const_cast<char *>("service"), m_service.data());
        g_hash_table_insert(m_table, const_cast<char *>("account"), m_account.data());
    }
    ~Attributes() { g_hash_table_unref(m_table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;

    GHashTable *table() const { return m_table; }

private:
    QByteArray m_service;
    QByteArray m_account;
    GHashTable *m_table;
};

// Owns a GError* filled by a libsecret call.
struct Error {
    GError *error = nullptr;
    Error() = default;
    ~Error()
    {
        if (error)
            g_error_free(error);
    }
    Error(const Error &) = delete;
    Error &operator=(const Error &) = delete;
    GError **out() { return &error; }
    explicit operator bool() const { return error != nullptr; }
};

int statusOf(const GError *error)
{
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return SecretStatus::keychainLocked;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return SecretStatus::itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS:
            return SecretStatus::duplicateItem;
        default:
            return SecretStatus::failure;
        }
    }
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        return SecretStatus::keychainLocked; // the unlock prompt was dismissed
    // No session bus, no Secret Service on it, or any D-Bus failure on the way.
    return SecretStatus::noKeychainAccess;
}

SecretResult failed(const Error &e)
{
    return {statusOf(e.error), std::nullopt};
}

SecretResult failedCall(const Error &e)
{
    return e ? failed(e) : SecretResult{SecretStatus::failure, std::nullopt};
}

using Value = std::unique_ptr<SecretValue, decltype(&secret_value_unref)>;

Value valueOf(const QByteArray &data)
{
    return {secret_value_new(data.constData(), data.size(), "application/octet-stream"), &secret_value_unref};
}

// The items matching the attributes in any collection, or the status of a search that
// failed. With SECRET_SEARCH_UNLOCK the keychain is asked to unlock locked ones; an
// unlock that is refused or dismissed still leaves them in the list, locked.
class Found {
public:
    Found(const Attributes &attributes, SecretSearchFlags flags)
    {
        Error e;
        m_items = secret_service_search_sync(nullptr, schema(), attributes.table(), flags, nullptr, e.out());
        if (e)
            m_status = statusOf(e.error);
    }
    ~Found() { g_list_free_full(m_items, g_object_unref); }
    Found(const Found &) = delete;
    Found &operator=(const Found &) = delete;

    int status() const { return m_status; }
    GList *items() const { return m_items; }
    bool anyLocked() const
    {
        for (GList *l = m_items; l; l = l->next) {
            if (secret_item_get_locked(SECRET_ITEM(l->data)))
                return true;
        }
        return false;
    }
    // Success only when the search worked and an item exists exactly when `mustExist`.
    int presence(bool mustExist) const
    {
        if (m_status != SecretStatus::success)
            return m_status;
        if ((m_items != nullptr) != mustExist)
            return mustExist ? SecretStatus::itemNotFound : SecretStatus::duplicateItem;
        return SecretStatus::success;
    }
    // Success when items exist and every one of them may be changed. A locked one
    // refuses the whole change: changing only the others would leave two versions.
    int changeable() const
    {
        if (const int status = presence(true); status != SecretStatus::success)
            return status;
        return anyLocked() ? SecretStatus::keychainLocked : SecretStatus::success;
    }

private:
    int m_status = SecretStatus::success;
    GList *m_items = nullptr;
};

constexpr auto everyMatchUnlocked = SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);

SecretResult store(const Attributes &attributes, const QString &label, const QByteArray &data)
{
    const Value value = valueOf(data);
    Error e;
    secret_password_storev_binary_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT,
                                       label.toUtf8().constData(), value.get(), nullptr, e.out());
    if (e)
        return failed(e);
    return {};
}

} // namespace

SecretResult LibsecretSecretStore::load(const QString &service, const QString &account)
{
    const Attributes attributes(service, account);
    // Without SECRET_SEARCH_ALL the search returns one item, an unlocked one when there
    // is one, so a second copy in a locked collection asks for nothing.
    const Found found(attributes, SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS));
    if (found.status() != SecretStatus::success)
        return {found.status(), std::nullopt};
    if (!found.items())
        return {};
    SecretItem *item = SECRET_ITEM(found.items()->data);
    // The item exists but its secret is out of reach: not the same as no item.
    if (secret_item_get_locked(item))
        return {SecretStatus::keychainLocked, std::nullopt};
    Value value(secret_item_get_secret(item), &secret_value_unref);
    if (!value) {
        Error e;
        if (!secret_item_load_secret_sync(item, nullptr, e.out()))
            return failedCall(e);
        value.reset(secret_item_get_secret(item));
        if (!value)
            return {SecretStatus::failure, std::nullopt};
    }
    gsize length = 0;
    const gchar *bytes = secret_value_get(value.get(), &length);
    return {SecretStatus::success, QByteArray(bytes, qsizetype(length))};
}

SecretResult LibsecretSecretStore::add(const QString &service, const QString &account, const QString &label,
                                       const QByteArray &data)
{
    const Attributes attributes(service, account);
    // A locked item is as much a duplicate as an open one; no unlocking needed to see it.
    if (const int status = Found(attributes, SECRET_SEARCH_NONE).presence(false); status != SecretStatus::success)
        return {status, {}};
    return store(attributes, label, data);
}

SecretResult LibsecretSecretStore::update(const QString &service, const QString &account, const QString &label,
                                          const QByteArray &data)
{
    const Attributes attributes(service, account);
    const Found found(attributes, everyMatchUnlocked);
    if (const int status = found.changeable(); status != SecretStatus::success)
        return {status, {}};
    // In place, whichever collection holds the item: storing anew would go to the
    // default collection and leave the old copy for reads to find.
    const Value value = valueOf(data);
    const QByteArray utf8 = label.toUtf8();
    for (GList *l = found.items(); l; l = l->next) {
        Error e;
        if (!secret_item_set_secret_sync(SECRET_ITEM(l->data), value.get(), nullptr, e.out()))
            return failedCall(e);
        if (!secret_item_set_label_sync(SECRET_ITEM(l->data), utf8.constData(), nullptr, e.out()))
            return failedCall(e);
    }
    return {};
}

SecretResult LibsecretSecretStore::updateLabel(const QString &service, const QString &account, const QString &label)
{
    const Attributes attributes(service, account);
    const Found found(attributes, everyMatchUnlocked);
    if (const int status = found.changeable(); status != SecretStatus::success)
        return {status, {}};
    const QByteArray utf8 = label.toUtf8();
    for (GList *l = found.items(); l; l = l->next) {
        Error e;
        if (!secret_item_set_label_sync(SECRET_ITEM(l->data), utf8.constData(), nullptr, e.out()))
            return failedCall(e);
    }
    return {};
}

SecretResult LibsecretSecretStore::remove(const QString &service, const QString &account)
{
    const Attributes attributes(service, account);
    const Found found(attributes, everyMatchUnlocked);
    if (found.status() != SecretStatus::success)
        return {found.status(), std::nullopt};
    // A locked item cannot be deleted; reporting success would leave the secret behind
    // while the caller believes it gone.
    if (found.anyLocked())
        return {SecretStatus::keychainLocked, std::nullopt};
    for (GList *l = found.items(); l; l = l->next) {
        Error e;
        if (secret_item_delete_sync(SECRET_ITEM(l->data), nullptr, e.out()))
            continue;
        // Deleted meanwhile by someone else: just as good.
        if (e && statusOf(e.error) == SecretStatus::itemNotFound)
            continue;
        return failedCall(e);
    }
    return {};
}

} // namespace zorvik
