/*
 * Checks the keychain storage of the backup password against an in-memory secret store whose calls
 * can be set to fail, and against a live Secret Service through libsecret when asked to. Each test
 * builds a fresh store and wraps it in the storage, so no state passes from one test to the next.
 * The helper stored reads the single item kept under the storage's fixed service and account.
 * Errors are checked through caughtKind, which is compared with an empty optional where no
 * AutomaticBackupError is expected.
 */
#include "core/backup/automatic_backup_error.h"
#include "core/backup/keychain_backup_password_storage.h"
#include "platform/libsecret_secret_store.h"
#include "platform/memory_secret_store.h"
#include "support/caught.h"

#include <QTest>
#include <functional>

using namespace zorvik;
using Storage = KeychainBackupPasswordStorage;
using StorageErrorKind = AutomaticBackupError::Kind;
using OptStorageErrorKind = std::optional<StorageErrorKind>;

namespace {

// Two different passwords with non-ASCII letters; the second keeps its leading and trailing
// spaces, so a save that trimmed or re-encoded the text would not load back equal.
const QString first = QStringLiteral("První heslo záloh 2026");
const QString second = QStringLiteral("  Druhé heslo, i s mezerami  ");

// An empty result means the store holds nothing under the storage's service and account.
std::optional<MemorySecretStore::Item> stored(const MemorySecretStore &store)
{
    return store.item(Storage::service, Storage::account);
}

} // namespace

class BackupPasswordStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedTwiceHoldsTheLast()
    {
        MemorySecretStore store;
        Storage storage(store);
        // A fresh store has no item, and load reports that as nullopt rather than as an error.
        QCOMPARE(storage.load(), std::nullopt);
        storage.save(first);
        storage.save(second);
        // The second save replaces the first item instead of adding another, so the count stays at
        // 1.
        QCOMPARE(store.itemCount(), 1);
        QCOMPARE(stored(store), (MemorySecretStore::Item{QStringLiteral("Zorvik – heslo šifrovaných záloh"), second.toUtf8()}));
        QCOMPARE(storage.load(), second);
        // The storage is asked for a different label, yet the stored label must remain
        // Storage::label, the same text the first comparison spells out.
        storage.updateLabel(QStringLiteral("Jiný"));
        QCOMPARE(stored(store)->label, Storage::label);
        storage.remove();
        QCOMPARE(storage.load(), std::nullopt);
        // Removing again when nothing is stored must not throw.
        storage.remove();
    }

    void keyringFailures()
    {
        const auto attempt = [](const std::function<void(MemorySecretStore &)> &setUp,
                                const std::function<void(Storage &)> &call) {
            MemorySecretStore store;
            Storage storage(store);
            setUp(store);
            return caughtKind<AutomaticBackupError>([&] { call(storage); });
        };
        const OptStorageErrorKind keychain(StorageErrorKind::keychain);
        const auto save = [](Storage &s) { s.save(first); };
        // Update refused for another reason than a missing item: nothing is added.
        QCOMPARE(attempt([](MemorySecretStore &m) { m.failUpdate = SecretStatus::keychainLocked; }, save), keychain);
        // A plain failure on add also reaches the caller as a keychain error.
        QCOMPARE(attempt([](MemorySecretStore &m) { m.failAdd = SecretStatus::failure; }, save), keychain);
        // An item that appeared between update and add is not updated a second time.
        QCOMPARE(attempt([](MemorySecretStore &m) { m.failAdd = SecretStatus::duplicateItem; }, save), keychain);
        // A refused read is a keychain error, not an absent password.
        QCOMPARE(attempt([](MemorySecretStore &m) { m.failLoad = SecretStatus::noKeychainAccess; },
                         [](Storage &s) { (void)s.load(); }),
                 keychain);
        QCOMPARE(attempt([](MemorySecretStore &m) { m.failRemove = SecretStatus::keychainLocked; },
                         [](Storage &s) { s.remove(); }),
                 keychain);
        // A refused label update is expected to pass silently: no AutomaticBackupError reaches the
        // caller.
        QCOMPARE(attempt([](MemorySecretStore &m) { m.failUpdateLabel = SecretStatus::failure; },
                         [](Storage &s) { s.updateLabel(QStringLiteral("x")); }),
                 OptStorageErrorKind());
        // Nothing was written on any failed save.
        MemorySecretStore refused;
        refused.failUpdate = SecretStatus::keychainLocked;
        // The temporary storage exists only inside the lambda, long enough for one save.
        QVERIFY(caughtKind<AutomaticBackupError>([&] { Storage(refused).save(first); }));
        QCOMPARE(refused.itemCount(), 0);
    }

    void notUtf8()
    {
        MemorySecretStore store;
        // Writes the item straight into the store, behind the storage, with bytes that the storage
        // cannot turn into text.
        QVERIFY(store.add(Storage::service, Storage::account, Storage::label, QByteArray("heslo \xff\xfe")).ok());
        // Unreadable stored bytes must raise a keychain error rather than hand back a garbled
        // password.
        QCOMPARE(caughtKind<AutomaticBackupError>([&] { (void)Storage(store).load(); }), OptStorageErrorKind(StorageErrorKind::keychain));
    }

    void realSecretService()
    {
        // Runs only when the variable is exactly 1; otherwise the test is skipped, not failed.
        if (qEnvironmentVariable("ZORVIK_TEST_SECRET_SERVICE") != QLatin1String("1"))
            QSKIP("Set ZORVIK_TEST_SECRET_SERVICE=1 (scripts/test does) to use a throw-away Secret Service.");
        LibsecretSecretStore store;
        Storage storage(store);
        // Two removes first clear anything an earlier run left and show that removing is harmless
        // when nothing is there.
        storage.remove();
        storage.remove();
        QCOMPARE(storage.load(), std::nullopt);
        storage.save(first);
        storage.save(second);
        QCOMPARE(storage.load(), second);
        // Overwrites the item through the store itself, bypassing save, so the next load meets
        // bytes it cannot decode.
        QVERIFY(store.update(Storage::service, Storage::account, Storage::label, QByteArray("\xc3\x28")).ok());
        QCOMPARE(caughtKind<AutomaticBackupError>([&] { (void)storage.load(); }), OptStorageErrorKind(StorageErrorKind::keychain));
        // Leaves the live keyring without the item once the test is done.
        storage.remove();
        QCOMPARE(storage.load(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(BackupPasswordStorageTest)
#include "tst_backup_password_storage.moc"
