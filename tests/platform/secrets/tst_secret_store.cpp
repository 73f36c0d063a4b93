/*
 * Runs one set of checks against two SecretStore implementations, one in memory and one over
 * libsecret. Each test's data rows pick the backend, and USE_BACKEND creates the store, or skips
 * when ZORVIK_TEST_SECRET_SERVICE is unset. Each run uses a fresh random service name, and cleanup
 * removes that item and drops the store. Tests that need locking or a second collection use
 * SideCollection, which talks to the keyring daemon over D-Bus. keychainLabel and storeInto read
 * and write the keychain through libsecret directly, bypassing the store under test. addOperations
 * supplies five store operations as callables, so one test body checks each operation against a
 * locked or foreign item.
 */
#include <QTest>

#include "platform/libsecret_secret_store.h"
#include "platform/memory_secret_store.h"

#include <QUuid>
#include <functional>
#include <libsecret/secret.h>
#include <memory>

using namespace zorvik;

using StoreOperation = std::function<SecretResult(SecretStore &, const QString &service, const QString &account)>;
// Registers the std::function type so it can pass through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(StoreOperation)

namespace {

bool secretServiceAvailable()
{
    // An unset or empty variable both count as no Secret Service, and every libsecret row is then
    // skipped.
    return !qEnvironmentVariableIsEmpty("ZORVIK_TEST_SECRET_SERVICE");
}

const SecretSchema *testSchema()
{
    // Built once. The zero initialisation ends the attribute list after the two entries and leaves
    // the flags at zero, so libsecret also matches on the schema name.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "cz.brennholt.zorvik.GenericSecret";
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The label as the keychain shows it, read past the store under test.
QString keychainLabel(const QString &service, const QString &account)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    // No destroy functions are given, so the table only borrows its keys and values; s and a
    // outlive it.
    GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char *>("service"), const_cast<char *>(s.constData()));
    g_hash_table_insert(attributes, const_cast<char *>("account"), const_cast<char *>(a.constData()));
    // A null service means the default connection. SECRET_SEARCH_ALL returns every match rather
    // than the first, and without the unlock flag a locked item is listed without being unlocked.
    GList *items = secret_service_search_sync(nullptr, testSchema(), attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
    g_hash_table_unref(attributes);
    QString label;
    // Only the first item's label is read; it is used only when exactly one item matched.
    if (items) {
        gchar *raw = secret_item_get_label(SECRET_ITEM(items->data));
        label = QString::fromUtf8(raw);
        g_free(raw);
    }
    const int count = int(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    // Any other count becomes a marker, for example "<2 items>" for a duplicate and "<0 items>"
    // once an item is removed.
    return count == 1 ? label : QStringLiteral("<%1 items>").arg(count);
}

// Writes an item straight into a collection (a path or an alias), past the store under test.
bool storeInto(const char *collection, const QString &service, const QString &account, const QString &label,
               const QByteArray &data)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    // The explicit length keeps embedded NUL bytes in the value.
    SecretValue *value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError *error = nullptr;
    GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char *>("service"), const_cast<char *>(s.constData()));
    g_hash_table_insert(attributes, const_cast<char *>("account"), const_cast<char *>(a.constData()));
    // collection may be an object path or an alias such as SECRET_COLLECTION_DEFAULT. The
    // temporary from label.toUtf8() lives until the end of the call, so its pointer stays valid.
    const bool ok = secret_password_storev_binary_sync(testSchema(), attributes, collection,
                                                       label.toUtf8().constData(), value, nullptr, &error);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
    // The error is only logged; the caller sees the result through ok.
    if (error) {
        qWarning("storing into %s: %s", collection, error->message);
        g_error_free(error);
    }
    return ok;
}

// A collection beside the default one, as another keyring the user keeps. It is made
// through the keyring daemon's interface for scripted setups, with a known password,
// so that it locks and unlocks without a prompt, and the default collection stays
// open for the tests running meanwhile.
class SideCollection {
public:
    SideCollection()
    {
        // If any setup step fails the constructor returns early, m_path stays empty, and isValid
        // reports false.
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!m_bus)
            return;
        // A "plain" session sends secrets unencrypted over the bus; the reply's second child is
        // the session's object path.
        GVariant *session = call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
                                 g_variant_new("(sv)", "plain", g_variant_new_string("")));
        if (!session)
            return;
        const gchar *sessionPath = nullptr;
        // "&o" borrows the string from the variant, so it is copied into m_session before the
        // reply is released.
        g_variant_get_child(session, 1, "&o", &sessionPath);
        m_session = sessionPath;
        g_variant_unref(session);

        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                              g_variant_new_string("Zorvik test"));
        // Creates the collection with a password that this class supplies itself, so locking and
        // unlocking it never opens a prompt; the reply's first child is the new collection's path.
        GVariant *created = call("/org/freedesktop/secrets", internalInterface, "CreateWithMasterPassword",
                                 g_variant_new("(a{sv}@(oayays))", &properties, password()));
        if (!created)
            return;
        const gchar *path = nullptr;
        g_variant_get_child(created, 0, "&o", &path);
        m_path = path;
        g_variant_unref(created);
    }
    ~SideCollection()
    {
        // Unlocked first because a test may leave the collection locked; the unlock result is
        // ignored since Delete is attempted either way.
        if (!m_path.isEmpty()) {
            (void)unlock();
            // The collection is deleted before the session is closed, and the bus is released last
            // because both calls still use it.
            release(call(m_path.constData(), "org.freedesktop.Secret.Collection", "Delete", nullptr));
        }
        if (!m_session.isEmpty())
            release(call(m_session.constData(), "org.freedesktop.Secret.Session", "Close", nullptr));
        if (m_bus)
            g_object_unref(m_bus);
    }
    // A copy would delete the collection, close the session and release the bus a second time.
    SideCollection(const SideCollection &) = delete;
    SideCollection &operator=(const SideCollection &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }

    bool store(const QString &service, const QString &account, const QString &label, const QByteArray &data)
    {
        return storeInto(m_path.constData(), service, account, label, data);
    }
    bool lock()
    {
        // Lock takes an array of collection paths; only the arrival of a reply is checked, not
        // which paths it reports as locked.
        const char *paths[] = {m_path.constData()};
        return release(call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
                            g_variant_new("(@ao)", g_variant_new_objv(paths, 1))));
    }
    bool unlock()
    {
        // Uses the same password struct as creation, so it succeeds without user interaction.
        return release(call("/org/freedesktop/secrets", internalInterface, "UnlockWithMasterPassword",
                            g_variant_new("(o@(oayays))", m_path.constData(), password())));
    }

private:
    static constexpr auto internalInterface = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

    // Blocks with the default timeout. On error it logs the message and returns null; a non-null
    // reply belongs to the caller, and a floating parameters value is consumed by the call.
    GVariant *call(const char *path, const char *interface, const char *method, GVariant *parameters)
    {
        GError *error = nullptr;
        GVariant *reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.secrets", path, interface, method,
                                                      parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                      &error);
        if (error) {
            qWarning("%s: %s", method, error->message);
            g_error_free(error);
        }
        return reply;
    }
    // Turns a reply into a success flag and frees it, so callers that only need to know whether a
    // call succeeded leak nothing.
    static bool release(GVariant *reply)
    {
        if (!reply)
            return false;
        g_variant_unref(reply);
        return true;
    }
    // Builds the secret struct: the session path, empty parameters (a plain session needs none),
    // the password bytes and their content type. Each call returns a new floating variant that the
    // enclosing g_variant_new consumes.
    GVariant *password() const
    {
        static const QByteArray secret("side-collection-password");
        return g_variant_new("(o@ay@ays)", m_session.constData(),
                             g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                             g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret.constData(), secret.size(), 1),
                             "text/plain");
    }

    GDBusConnection *m_bus = nullptr;
    QByteArray m_session;
    QByteArray m_path;
};

void addOperations()
{
    QTest::addColumn<StoreOperation>("operation");
    QTest::addColumn<QByteArray>("dataAfter"); // empty: no item
    QTest::addColumn<QString>("labelAfter");
    QTest::newRow("update") << StoreOperation([](SecretStore &st, const QString &s, const QString &a) {
        return st.update(s, a, QStringLiteral("new label"), "new");
    }) << QByteArray("new") << QStringLiteral("new label");
    QTest::newRow("save") << StoreOperation([](SecretStore &st, const QString &s, const QString &a) {
        return st.save(s, a, QStringLiteral("new label"), "new");
    }) << QByteArray("new") << QStringLiteral("new label");
    QTest::newRow("update label") << StoreOperation([](SecretStore &st, const QString &s, const QString &a) {
        return st.updateLabel(s, a, QStringLiteral("new label"));
    }) << QByteArray("old") << QStringLiteral("new label");
    QTest::newRow("remove") << StoreOperation([](SecretStore &st, const QString &s, const QString &a) {
        return st.remove(s, a);
    }) << QByteArray() << QStringLiteral("<0 items>");
    QTest::newRow("load") << StoreOperation([](SecretStore &st, const QString &s, const QString &a) {
        return SecretResult{st.load(s, a).status, std::nullopt};
    }) << QByteArray("old") << QStringLiteral("old label");
}

} // namespace

class SecretStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SecretStore> m_store;
    // Chooses how label() reads back: through libsecret when true, otherwise from the memory
    // store's own item.
    bool m_real = false;
    // Items of one test only, so runs never meet each other's leftovers.
    QString m_service;
    // The account stays fixed; only m_service changes from run to run, which keeps items apart.
    const QString m_account = QStringLiteral("vur-api-token.1b4e28ba-2fa1-11d2-883f-0016d3cca427");

    QString label() const
    {
        if (m_real)
            return keychainLabel(m_service, m_account);
        // The cast is valid only because setUp created a MemorySecretStore whenever m_real is
        // false.
        auto *memory = static_cast<MemorySecretStore *>(m_store.get());
        const auto item = memory->item(m_service, m_account);
        return item ? item->label : QStringLiteral("<0 items>");
    }

    void addBackends()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("memory") << false;
        QTest::newRow("libsecret") << true;
    }

    bool setUp(bool real)
    {
        m_real = real;
        if (real && !secretServiceAvailable())
            return false;
        // The UUID suffix gives each run a service name that no earlier or parallel run has used.
        m_service = QStringLiteral("cz.brennholt.zorvik.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (real)
            m_store = std::make_unique<LibsecretSecretStore>();
        else
            m_store = std::make_unique<MemorySecretStore>();
        return true;
    }
    bool useBackend()
    {
        // QFETCH needs a "real" column, so only tests whose _data function calls addBackends may
        // use this.
        QFETCH(bool, real);
        return setUp(real);
    }

// A macro rather than a function, because QSKIP has to return from the test function itself.
#define USE_BACKEND()                                                                                            \
    do {                                                                                                         \
        if (!useBackend())                                                                                       \
            QSKIP("No private Secret Service (run through scripts/test)");                                        \
    } while (false)

// For what only a real keyring has: collections, locking.
#define USE_REAL_BACKEND()                                                                                       \
    do {                                                                                                         \
        if (!setUp(true))                                                                                        \
            QSKIP("No private Secret Service (run through scripts/test)");                                        \
    } while (false)

private Q_SLOTS:
    void cleanup()
    {
        // Runs after failures too; remove's result is ignored, and m_store is null when the test
        // skipped before setUp.
        if (m_store)
            (void)m_store->remove(m_service, m_account);
        m_store.reset();
    }

    void roundTrip_data() { addBackends(); }
    void roundTrip()
    {
        USE_BACKEND();
        // A missing item loads as the default result, a success with no data, rather than as an
        // error.
        QCOMPARE(m_store->load(m_service, m_account), (SecretResult{}));

        // Nine bytes, including an embedded NUL and non-ASCII bytes, to check that the value is
        // stored as binary and not as a C string.
        const QByteArray secret("tok\0en \xc4\x8d", 9);
        QCOMPARE(m_store->add(m_service, m_account, QStringLiteral("Zorvik – Vur API token (Hlavní)"), secret).status,
                 SecretStatus::success);
        QCOMPARE(m_store->load(m_service, m_account), (SecretResult{SecretStatus::success, secret}));
        QCOMPARE(label(), QStringLiteral("Zorvik – Vur API token (Hlavní)"));
        // Another account of the same service is another item.
        QCOMPARE(m_store->load(m_service, m_account + u'x').data, std::nullopt);

        QCOMPARE(m_store->remove(m_service, m_account).status, SecretStatus::success);
        QCOMPARE(m_store->load(m_service, m_account), (SecretResult{}));
    }

    void addRefusesAnExistingItem_data() { addBackends(); }
    void addRefusesAnExistingItem()
    {
        USE_BACKEND();
        QVERIFY(m_store->add(m_service, m_account, QStringLiteral("first"), "one").ok());
        // The second add fails, and the first item's data and label stay in place.
        QCOMPARE(m_store->add(m_service, m_account, QStringLiteral("second"), "two").status,
                 SecretStatus::duplicateItem);
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("one"));
        QCOMPARE(label(), QStringLiteral("first"));
    }

    void updateNeedsAnExistingItem_data() { addBackends(); }
    void updateNeedsAnExistingItem()
    {
        USE_BACKEND();
        // Neither update nor updateLabel creates a missing item, and the load below confirms that
        // nothing was written.
        QCOMPARE(m_store->update(m_service, m_account, QStringLiteral("l"), "data").status,
                 SecretStatus::itemNotFound);
        QCOMPARE(m_store->updateLabel(m_service, m_account, QStringLiteral("l")).status, SecretStatus::itemNotFound);
        QCOMPARE(m_store->load(m_service, m_account).data, std::nullopt);

        QVERIFY(m_store->add(m_service, m_account, QStringLiteral("old label"), "old").ok());
        QVERIFY(m_store->update(m_service, m_account, QStringLiteral("new label"), "new").ok());
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("new"));
        QCOMPARE(label(), QStringLiteral("new label"));
    }

    void updateLabelKeepsTheData_data() { addBackends(); }
    void updateLabelKeepsTheData()
    {
        USE_BACKEND();
        QVERIFY(m_store->add(m_service, m_account, QStringLiteral("Zorvik – Vur API token (Starý)"), "secret").ok());
        QVERIFY(m_store->updateLabel(m_service, m_account, QStringLiteral("Zorvik – Vur API token (Nový)")).ok());
        QCOMPARE(label(), QStringLiteral("Zorvik – Vur API token (Nový)"));
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("secret"));
    }

    void removingAMissingItemSucceeds_data() { addBackends(); }
    void removingAMissingItemSucceeds()
    {
        USE_BACKEND();
        // Removing an item that is absent is a success, not itemNotFound.
        QCOMPARE(m_store->remove(m_service, m_account), (SecretResult{}));
    }

    void saveCreatesThenUpdates_data() { addBackends(); }
    void saveCreatesThenUpdates()
    {
        USE_BACKEND();
        // The first save creates the item and the second replaces both its data and its label.
        QVERIFY(m_store->save(m_service, m_account, QStringLiteral("a"), "first").ok());
        QVERIFY(m_store->save(m_service, m_account, QStringLiteral("b"), "second").ok());
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("second"));
        QCOMPARE(label(), QStringLiteral("b"));
    }

    // An item the keychain keeps locked (the user refused or dismissed the unlock) is
    // neither missing nor changed: every operation says it is locked and leaves it as it was.
    void lockedItemIsReportedLocked_data() { addOperations(); }
    void lockedItemIsReportedLocked()
    {
        QFETCH(StoreOperation, operation);
        USE_REAL_BACKEND();
        // Declared inside the test so that its destructor deletes the collection, and the item
        // with it, before cleanup runs.
        SideCollection side;
        QVERIFY(side.isValid());
        QVERIFY(side.store(m_service, m_account, QStringLiteral("old label"), "old"));
        QVERIFY(side.lock());

        // Every row, load included, must report the lock and return no data.
        QCOMPARE(operation(*m_store, m_service, m_account), (SecretResult{SecretStatus::keychainLocked, {}}));

        // After unlocking, the label and data show that the operation changed nothing.
        QVERIFY(side.unlock());
        QCOMPARE(label(), QStringLiteral("old label"));
        QCOMPARE(m_store->load(m_service, m_account), (SecretResult{SecretStatus::success, QByteArray("old")}));
    }

    // Items found outside the default collection are changed where they are, so that no
    // second copy appears and reads see the change.
    void itemOutsideTheDefaultCollectionIsChangedInPlace_data() { addOperations(); }
    void itemOutsideTheDefaultCollectionIsChangedInPlace()
    {
        QFETCH(StoreOperation, operation);
        QFETCH(QByteArray, dataAfter);
        QFETCH(QString, labelAfter);
        USE_REAL_BACKEND();
        SideCollection side;
        QVERIFY(side.isValid());
        QVERIFY(side.store(m_service, m_account, QStringLiteral("old label"), "old"));

        // Each operation succeeds on the item where it is; the label and data read afterwards show
        // its effect in that same collection.
        QCOMPARE(operation(*m_store, m_service, m_account), (SecretResult{}));

        QCOMPARE(label(), labelAfter);
        const SecretResult loaded = m_store->load(m_service, m_account);
        QCOMPARE(loaded.status, SecretStatus::success);
        // An empty dataAfter stands for a removed item, which loads with no data.
        QCOMPARE(loaded.data, dataAfter.isEmpty() ? std::nullopt : std::optional<QByteArray>(dataAfter));
    }

    // With one copy open and one locked: reading takes the open one without asking,
    // removing refuses rather than leave the locked copy behind.
    void openCopyBesideALockedOne()
    {
        USE_REAL_BACKEND();
        SideCollection side;
        QVERIFY(side.isValid());
        // Written to the default collection, the open copy that load must prefer.
        QVERIFY(storeInto(SECRET_COLLECTION_DEFAULT, m_service, m_account, QStringLiteral("open copy"), "open"));
        QVERIFY(side.store(m_service, m_account, QStringLiteral("locked copy"), "locked"));
        QVERIFY(side.lock());

        QCOMPARE(m_store->load(m_service, m_account), (SecretResult{SecretStatus::success, QByteArray("open")}));
        // Remove refuses while one copy is locked, and the next line shows it did not delete the
        // open copy either.
        QCOMPARE(m_store->remove(m_service, m_account).status, SecretStatus::keychainLocked);
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("open"));

        QVERIFY(side.unlock());
        // Once both copies are readable, remove deletes them both and no item is left.
        QCOMPARE(m_store->remove(m_service, m_account), (SecretResult{}));
        QCOMPARE(label(), QStringLiteral("<0 items>"));
    }

    void injectedFailuresReachTheCaller()
    {
        // The memory store's fail fields inject a status for one operation until they are reset.
        MemorySecretStore store;
        store.failUpdate = SecretStatus::noKeychainAccess;
        // With failUpdate set, save returns that status and does not fall back to add.
        QCOMPARE(store.save(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("l"), "x").status,
                 SecretStatus::noKeychainAccess);
        store.failUpdate.reset();
        store.failAdd = -25293;
        // On a missing item save reaches add; the injected raw status comes back unchanged, and no
        // item is left behind.
        QCOMPARE(store.save(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("l"), "x").status, -25293);
        QCOMPARE(store.itemCount(), 0);
        store.failAdd.reset();
        QVERIFY(store.save(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("l"), "x").ok());
        // With failLoad set, load returns the injected status with no data, even though the item
        // exists.
        store.failLoad = SecretStatus::keychainLocked;
        QCOMPARE(store.load(QStringLiteral("s"), QStringLiteral("a")),
                 (SecretResult{SecretStatus::keychainLocked, std::nullopt}));
    }
};

// libsecret and the store need no GUI, only a core application.
QTEST_GUILESS_MAIN(SecretStoreTest)
#include "tst_secret_store.moc"
