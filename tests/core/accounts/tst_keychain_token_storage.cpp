/*
 * Tests KeychainTokenStorage over an in-memory secret store and, when an environment variable
 * allows it, over the real Secret Service through libsecret. Each test builds a storage from a
 * store, the service name, an optional account id and a label. It then checks the item name and
 * masked label the storage derives, the save, load, remove and label-update paths, how injected
 * store statuses come out as VurTokenError, and an add that races with another writer. Every test
 * makes its own store, so no state passes between tests.
 */
#include <QTest>

#include "core/accounts/keychain_token_storage.h"
#include "core/bank/vur_token_error.h"
#include "platform/libsecret_secret_store.h"
#include "platform/memory_secret_store.h"
#include "support/caught.h"

using namespace zorvik;

namespace {
const QString service = KeychainTokenStorage::vurTokenService;
// The item name the per-account rows expect for this id: the legacy item name, a dot, then the id
// in lower case without braces.
const QUuid accountID(QStringLiteral("{6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B}"));
const QString accountName = QStringLiteral("vur-api-token.6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b");
// 64 ASCII letters and digits, 32 'Z' then 32 '9'; the label rows expect this run to be masked
// wherever it appears in a label.
const QString token = QStringLiteral("Z").repeated(32) + QStringLiteral("9").repeated(32);

// A store in which another writer creates the item between our update and our add.
class RacingStore final : public SecretStore {
public:
    // Holds the actual items; every call except add passes straight through to it.
    MemorySecretStore inner;
    // Counts add calls, so the test can check that the storage adds once and then updates instead
    // of adding again.
    int adds = 0;
    SecretResult load(const QString &s, const QString &a) override { return inner.load(s, a); }
    // Ignores the caller's label and data: it first stores a different item under the same name,
    // then reports duplicateItem, so the storage's next step must overwrite that item.
    SecretResult add(const QString &s, const QString &a, const QString &, const QByteArray &) override
    {
        ++adds;
        (void)inner.add(s, a, QStringLiteral("other writer"), "other");
        return {SecretStatus::duplicateItem, {}};
    }
    SecretResult update(const QString &s, const QString &a, const QString &l, const QByteArray &d) override
    {
        return inner.update(s, a, l, d);
    }
    SecretResult updateLabel(const QString &s, const QString &a, const QString &l) override
    {
        return inner.updateLabel(s, a, l);
    }
    SecretResult remove(const QString &s, const QString &a) override { return inner.remove(s, a); }
};

} // namespace

class KeychainTokenStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesAndLabels_data()
    {
        QTest::addColumn<bool>("perAccount");
        QTest::addColumn<QString>("givenLabel");
        QTest::addColumn<QString>("expectedAccount");
        QTest::addColumn<QString>("expectedLabel");
        // Without an account id the storage uses the fixed item name and a label with no suffix,
        // so the given label is not used.
        QTest::newRow("legacy") << false << QStringLiteral("ignored") << QStringLiteral("vur-api-token")
                                << QStringLiteral("Zorvik \u2013 Vur API token");
        QTest::newRow("per account") << true << QStringLiteral("Osobní") << accountName
                                     << QStringLiteral("Zorvik \u2013 Vur API token (Osobní)");
        // A label that is exactly the token is replaced by the mask inside the parentheses.
        QTest::newRow("label is a token") << true << token << accountName
                                          << QStringLiteral("Zorvik \u2013 Vur API token (***TOKEN***)");
        // Text around the token is kept: the prefix before it and the two characters after it
        // stay, and only the 64-character token becomes the mask.
        QTest::newRow("token inside label") << true << QStringLiteral("Účet ") + token + QStringLiteral("x1")
                                            << accountName
                                            << QStringLiteral("Zorvik \u2013 Vur API token (Účet ***TOKEN***x1)");
    }
    void namesAndLabels()
    {
        QFETCH(bool, perAccount);
        QFETCH(QString, givenLabel);
        QFETCH(QString, expectedAccount);
        QFETCH(QString, expectedLabel);
        MemorySecretStore store;
        // perAccount picks between the fixed id and no id, which selects per-account or legacy
        // naming.
        KeychainTokenStorage storage(store, service, perAccount ? std::optional(accountID) : std::nullopt, givenLabel);
        QCOMPARE(storage.service(), service);
        QCOMPARE(storage.accountName(), expectedAccount);
        QCOMPARE(storage.label(), expectedLabel);
        storage.save(token);
        // The saved item carries the derived label, masked if needed, and the token as UTF-8
        // bytes, so masking touches only the label and not the stored secret.
        QCOMPARE(store.item(service, expectedAccount), (MemorySecretStore::Item{expectedLabel, token.toUtf8()}));
    }

    void saveLoadReplaceDelete()
    {
        MemorySecretStore store;
        KeychainTokenStorage storage(store, service, accountID, QStringLiteral("Osobní"));
        // Loading before any save yields no value rather than throwing.
        QCOMPARE(storage.load(), std::nullopt);
        storage.save(token);
        QCOMPARE(storage.load(), token);

        // Stored and read back exactly as given, even when it is no valid token.
        const QString odd = QStringLiteral("  not a token \n");
        // A second save replaces the first item under the same name, which the count of one
        // confirms.
        storage.save(odd);
        QCOMPARE(store.itemCount(), 1);
        QCOMPARE(storage.load(), odd);

        storage.remove();
        QCOMPARE(store.itemCount(), 0);
        QCOMPARE(storage.load(), std::nullopt);
        // Removing an item that is no longer there must not throw.
        storage.remove(); // missing item: fine
    }

    void updateLabelMasksAndCreatesNothing()
    {
        MemorySecretStore store;
        KeychainTokenStorage legacy(store, service, std::nullopt, {});
        // On the legacy storage with nothing saved, a label update must not create an item.
        legacy.updateLabel(QStringLiteral("Nový"));
        QCOMPARE(store.itemCount(), 0);
        legacy.save(token);
        // Setting the label to the token stores the masked form, while the secret data stays the
        // token.
        legacy.updateLabel(token);
        QCOMPARE(store.item(service, QStringLiteral("vur-api-token"))->label,
                 QStringLiteral("Zorvik \u2013 Vur API token (***TOKEN***)"));
        QCOMPARE(legacy.load(), token);
    }

    void addRacingWithAnotherWriterUpdatesAgain()
    {
        RacingStore store;
        KeychainTokenStorage storage(store, service, accountID, QStringLiteral("Osobní"));
        // save tries an update first; the item is missing, so it adds, the racing store reports a
        // duplicate, and the storage updates once more, this time finding the other writer's item.
        storage.save(token);
        QCOMPARE(store.adds, 1);
        // The final item has our label and token, so that last update overwrote what the other
        // writer put there.
        QCOMPARE(store.inner.item(service, accountName),
                 (MemorySecretStore::Item{QStringLiteral("Zorvik \u2013 Vur API token (Osobní)"), token.toUtf8()}));
    }

    void keychainFailures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        QTest::newRow("load locked") << "load" << "load" << -25308;
        QTest::newRow("load no access") << "load" << "load" << -34018;
        // "save existing" saves once before the failure is set, so the second save reaches update
        // on an existing item; plain "save" starts with no item and reaches add.
        QTest::newRow("save: update fails") << "save existing" << "update" << -25308;
        QTest::newRow("save: add fails") << "save" << "add" << -25308;
        // In this row add reports the duplicate status. The storage then updates again, and
        // because the memory store holds no item, that update fails with another status, which the
        // test expects instead.
        QTest::newRow("save: add duplicate, update again fails") << "save" << "add" << -25299;
        QTest::newRow("delete") << "delete" << "remove" << -25308;
        QTest::newRow("update label") << "label" << "label" << -25308;
    }
    void keychainFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failing);
        QFETCH(int, status);
        MemorySecretStore store;
        KeychainTokenStorage storage(store, service, accountID, QStringLiteral("Osobní"));
        if (operation == QLatin1String("save existing"))
            storage.save(token);
        // Binds a reference to the failure field the row names; any name not matched earlier, here
        // "label", selects the label-update field. Setting it makes the next call of that kind on
        // the store return that status.
        std::optional<int> &fail = failing == QLatin1String("load") ? store.failLoad
                                   : failing == QLatin1String("update") ? store.failUpdate
                                   : failing == QLatin1String("add") ? store.failAdd
                                   : failing == QLatin1String("remove") ? store.failRemove
                                                                          : store.failUpdateLabel;
        fail = status;
        // caught runs the call and yields the VurTokenError it throws, which must be present and
        // carry the expected status.
        const auto error = caught<VurTokenError>([&] {
            if (operation == QLatin1String("load"))
                storage.load();
            else if (operation.startsWith(QLatin1String("save")))
                storage.save(token);
            else if (operation == QLatin1String("delete"))
                storage.remove();
            else
                storage.updateLabel(QStringLiteral("Jiný"));
        });
        QVERIFY(error);
        // A duplicate add is followed by one more update, which here finds no item.
        const int expected = status == -25299 ? -25300 : status;
        QCOMPARE(*error, VurTokenError::keychain(expected));
    }

    void unreadableData()
    {
        MemorySecretStore store;
        // The bytes 0xFF and 0xFE never occur in UTF-8, so this data cannot be decoded as text,
        // and load must throw unreadableData instead of returning a token.
        QVERIFY(store.add(service, accountName, QStringLiteral("x"), QByteArray("\xff\xfe token")).ok());
        KeychainTokenStorage storage(store, service, accountID, QStringLiteral("Osobní"));
        QCOMPARE(caught<VurTokenError>([&] { storage.load(); }), VurTokenError::unreadableData());
    }

    void realSecretService()
    {
        // Runs only when the variable is exactly "1"; otherwise the slot is skipped.
        if (qEnvironmentVariable("ZORVIK_TEST_SECRET_SERVICE") != QLatin1String("1"))
            QSKIP("Set ZORVIK_TEST_SECRET_SERVICE=1 (scripts/test does) to use a throw-away Secret Service.");
        LibsecretSecretStore store;
        // A service of its own, so that even a real keyring never sees a bank-token item.
        const QString testService = QStringLiteral("cz.brennholt.zorvik.vur-token.test");
        // A fresh random id per run keeps the item name from clashing with leftovers of earlier
        // runs.
        const QUuid id = QUuid::createUuid();
        // The label includes the token, so the masked label is also written through the real
        // store.
        KeychainTokenStorage storage(store, testService, id, QStringLiteral("Test ") + token);
        // Removing first clears any leftover item and also exercises remove on a missing item.
        storage.remove();
        QCOMPARE(storage.load(), std::nullopt);
        storage.updateLabel(QStringLiteral("Nic"));
        QCOMPARE(storage.load(), std::nullopt);
        storage.save(token);
        QCOMPARE(storage.load(), token);
        // Overwriting with non-ASCII text checks that the UTF-8 round trip through the real store
        // keeps the characters.
        storage.save(QStringLiteral("přepsáno"));
        QCOMPARE(storage.load(), QStringLiteral("přepsáno"));
        storage.updateLabel(QStringLiteral("Jiný"));
        // The item is removed at the end so the keyring is left without it.
        storage.remove();
        QCOMPARE(storage.load(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(KeychainTokenStorageTest)
#include "tst_keychain_token_storage.moc"
