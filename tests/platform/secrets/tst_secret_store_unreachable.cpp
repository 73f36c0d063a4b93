/*
 * Checks that LibsecretSecretStore, run with a session bus address that leads nowhere, answers
 * every operation with noKeychainAccess and no value, and that the keychain error built from that
 * status carries its fixed user message. Each store call is wrapped in a std::function data row,
 * so one test body can run every call against a fresh store. initTestCase checks the environment
 * first, so a run on a working bus fails there and not later for an unrelated reason.
 */
#include <QTest>

#include "core/bank/vur_token_error.h"
#include "platform/libsecret_secret_store.h"

#include <functional>

using namespace zorvik;

using UnreachableOperation = std::function<SecretResult(SecretStore &)>;
// Lets the std::function type be a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(UnreachableOperation)

// Runs with DBUS_SESSION_BUS_ADDRESS pointing at a socket that does not exist.
class SecretStoreUnreachableTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Stops the whole run unless the address contains the missing-path marker, so no test can
        // reach a running keyring by mistake.
        QVERIFY(qgetenv("DBUS_SESSION_BUS_ADDRESS").contains("/nonexistent/"));
    }

    void everyOperationReportsNoAccess_data()
    {
        QTest::addColumn<UnreachableOperation>("operation");
        // Every lambda below captures these by value, so each row keeps them after this function
        // returns.
        const QString s = QStringLiteral("cz.brennholt.zorvik.test"), a = QStringLiteral("account");
        QTest::newRow("load") << UnreachableOperation([=](SecretStore &st) { return st.load(s, a); });
        QTest::newRow("add") << UnreachableOperation([=](SecretStore &st) { return st.add(s, a, QStringLiteral("l"), "d"); });
        QTest::newRow("update") << UnreachableOperation([=](SecretStore &st) { return st.update(s, a, QStringLiteral("l"), "d"); });
        QTest::newRow("save") << UnreachableOperation([=](SecretStore &st) { return st.save(s, a, QStringLiteral("l"), "d"); });
        QTest::newRow("update label") << UnreachableOperation([=](SecretStore &st) { return st.updateLabel(s, a, QStringLiteral("l")); });
        QTest::newRow("remove") << UnreachableOperation([=](SecretStore &st) { return st.remove(s, a); });
    }
    void everyOperationReportsNoAccess()
    {
        QFETCH(UnreachableOperation, operation);
        LibsecretSecretStore store;
        QCOMPARE(operation(store), (SecretResult{SecretStatus::noKeychainAccess, std::nullopt}));
    }

    void theUserHearsThatThePasswordStoreIsNotRunning()
    {
        LibsecretSecretStore store;
        const SecretResult result = store.load(QStringLiteral("cz.brennholt.zorvik.test"), QStringLiteral("account"));
        QCOMPARE(VurTokenError::keychain(result.status).message(),
                 QStringLiteral("Zorvik teď nemá přístup ke Klíčence. Úložiště hesel v systému (Secret Service, "
                                "např. GNOME Keyring nebo KWallet) neběží nebo je zamčené."));
    }
};

QTEST_GUILESS_MAIN(SecretStoreUnreachableTest)
#include "tst_secret_store_unreachable.moc"
