#include <QtTest>

#include "platform/libsecret_secret_store.h"
#include "platform/memory_secret_store.h"

#include <QUuid>
#include <libsecret/secret.h>
#include <memory>

using namespace zorvik;

namespace {

bool secretServiceAvailable()
{
    return !qEnvironmentVariableIsEmpty("ZORVIK_TEST_SECRET_SERVICE");
}

// The label as the keychain shows it, read past the store under test.
QString keychainLabel(const QString &service, const QString &account)
{
    SecretSchema schema{};
    schema.name = "cz.brennholt.zorvik.GenericSecret";
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char *>("service"), const_cast<char *>(s.constData()));
    g_hash_table_insert(attributes, const_cast<char *>("account"), const_cast<char *>(a.constData()));
    GList *items = secret_service_search_sync(nullptr, &schema, attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
    g_hash_table_unref(attributes);
    QString label;
    if (items) {
        gchar *raw = secret_item_get_label(SECRET_ITEM(items->data));
        label = QString::fromUtf8(raw);
        g_free(raw);
    }
    const int count = int(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    return count == 1 ? label : QStringLiteral("<%1 items>").arg(count);
}

} // namespace

class SecretStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SecretStore> m_store;
    bool m_real = false;
    // Items of one test only, so runs never meet each other's leftovers.
    QString m_service;
    const QString m_account = QStringLiteral("vur-api-token.1b4e28ba-2fa1-11d2-883f-0016d3cca427");

    QString label() const
    {
        if (m_real)
            return keychainLabel(m_service, m_account);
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

    bool useBackend()
    {
        QFETCH(bool, real);
        m_real = real;
        if (real && !secretServiceAvailable())
            return false;
        m_service = QStringLiteral("cz.brennholt.zorvik.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (real)
            m_store = std::make_unique<LibsecretSecretStore>();
        else
            m_store = std::make_unique<MemorySecretStore>();
        return true;
    }

#define USE_BACKEND()                                                                                            \
    do {                                                                                                         \
        if (!useBackend())                                                                                       \
            QSKIP("No private Secret Service (run through scripts/test)");                                        \
    } while (false)

private Q_SLOTS:
    void cleanup()
    {
        if (m_store)
            (void)m_store->remove(m_service, m_account);
        m_store.reset();
    }

    void roundTrip_data() { addBackends(); }
    void roundTrip()
    {
        USE_BACKEND();
        QCOMPARE(m_store->load(m_service, m_account), (SecretResult{}));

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
        QCOMPARE(m_store->add(m_service, m_account, QStringLiteral("second"), "two").status,
                 SecretStatus::duplicateItem);
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("one"));
        QCOMPARE(label(), QStringLiteral("first"));
    }

    void updateNeedsAnExistingItem_data() { addBackends(); }
    void updateNeedsAnExistingItem()
    {
        USE_BACKEND();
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
        QCOMPARE(m_store->remove(m_service, m_account), (SecretResult{}));
    }

    void saveCreatesThenUpdates_data() { addBackends(); }
    void saveCreatesThenUpdates()
    {
        USE_BACKEND();
        QVERIFY(m_store->save(m_service, m_account, QStringLiteral("a"), "first").ok());
        QVERIFY(m_store->save(m_service, m_account, QStringLiteral("b"), "second").ok());
        QCOMPARE(m_store->load(m_service, m_account).data, QByteArray("second"));
        QCOMPARE(label(), QStringLiteral("b"));
    }

    void injectedFailuresReachTheCaller()
    {
        MemorySecretStore store;
        store.failUpdate = SecretStatus::noKeychainAccess;
        QCOMPARE(store.save(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("l"), "x").status,
                 SecretStatus::noKeychainAccess);
        store.failUpdate.reset();
        store.failAdd = -25293;
        QCOMPARE(store.save(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("l"), "x").status, -25293);
        QCOMPARE(store.itemCount(), 0);
        store.failAdd.reset();
        QVERIFY(store.save(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("l"), "x").ok());
        store.failLoad = SecretStatus::keychainLocked;
        QCOMPARE(store.load(QStringLiteral("s"), QStringLiteral("a")),
                 (SecretResult{SecretStatus::keychainLocked, std::nullopt}));
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "tst_secret_store.moc"
