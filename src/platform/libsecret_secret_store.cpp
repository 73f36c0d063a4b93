#include "platform/libsecret_secret_store.h"

#include <libsecret/secret.h>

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

// The items matching the attributes, locked ones unlocked on the way; or the status of
// a search that failed.
class Found {
public:
    explicit Found(const Attributes &attributes)
    {
        Error e;
        m_items = secret_service_search_sync(nullptr, schema(), attributes.table(),
                                             SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr,
                                             e.out());
        if (e)
            m_status = statusOf(e.error);
    }
    ~Found() { g_list_free_full(m_items, g_object_unref); }
    Found(const Found &) = delete;
    Found &operator=(const Found &) = delete;

    GList *items() const { return m_items; }
    // Success only when the search worked and an item exists exactly when `mustExist`.
    int presence(bool mustExist) const
    {
        if (m_status != SecretStatus::success)
            return m_status;
        if ((m_items != nullptr) != mustExist)
            return mustExist ? SecretStatus::itemNotFound : SecretStatus::duplicateItem;
        return SecretStatus::success;
    }

private:
    int m_status = SecretStatus::success;
    GList *m_items = nullptr;
};

SecretResult store(const Attributes &attributes, const QString &label, const QByteArray &data)
{
    SecretValue *value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    Error e;
    secret_password_storev_binary_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT,
                                       label.toUtf8().constData(), value, nullptr, e.out());
    secret_value_unref(value);
    if (e)
        return failed(e);
    return {};
}

} // namespace

SecretResult LibsecretSecretStore::load(const QString &service, const QString &account)
{
    const Attributes attributes(service, account);
    Error e;
    SecretValue *value = secret_password_lookupv_binary_sync(schema(), attributes.table(), nullptr, e.out());
    if (e)
        return failed(e);
    if (!value)
        return {};
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray data(bytes, qsizetype(length));
    secret_value_unref(value);
    return {SecretStatus::success, data};
}

SecretResult LibsecretSecretStore::add(const QString &service, const QString &account, const QString &label,
                                       const QByteArray &data)
{
    const Attributes attributes(service, account);
    if (const int status = Found(attributes).presence(false); status != SecretStatus::success)
        return {status, {}};
    return store(attributes, label, data);
}

SecretResult LibsecretSecretStore::update(const QString &service, const QString &account, const QString &label,
                                          const QByteArray &data)
{
    const Attributes attributes(service, account);
    if (const int status = Found(attributes).presence(true); status != SecretStatus::success)
        return {status, {}};
    // Storing under the same attributes replaces the item's secret and label.
    return store(attributes, label, data);
}

SecretResult LibsecretSecretStore::updateLabel(const QString &service, const QString &account, const QString &label)
{
    const Attributes attributes(service, account);
    const Found found(attributes);
    if (const int status = found.presence(true); status != SecretStatus::success)
        return {status, {}};
    const QByteArray utf8 = label.toUtf8();
    for (GList *l = found.items(); l; l = l->next) {
        Error e;
        if (!secret_item_set_label_sync(SECRET_ITEM(l->data), utf8.constData(), nullptr, e.out()))
            return e ? failed(e) : SecretResult{SecretStatus::failure, {}};
    }
    return {};
}

SecretResult LibsecretSecretStore::remove(const QString &service, const QString &account)
{
    const Attributes attributes(service, account);
    Error e;
    // FALSE without an error means there was nothing to remove, which is fine.
    secret_password_clearv_sync(schema(), attributes.table(), nullptr, e.out());
    if (e)
        return failed(e);
    return {};
}

} // namespace zorvik
