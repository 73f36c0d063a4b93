/*
 * Tests KeychainBookmarkStorage, which keeps one sync binding (token fingerprint, account key,
 * revision) per account as a JSON keychain item behind SecretStore. MemorySecretStore is the
 * keychain, and its fail fields inject errors into one operation at a time. RacingSecretStore
 * makes the first add collide with another writer. Keychain errors must surface as VurAPIError of
 * kind keychainUnavailable, while a missing or unreadable item loads as no binding. The last test
 * checks that MemoryVurBookmarkStorage shares one binding between pointers.
 */
#include "core/bank/vur_api_error.h"
#include "core/history/keychain_bookmark_storage.h"
#include "platform/memory_secret_store.h"

#include <QTest>

using namespace zorvik;

namespace {

// The uppercase UUIDs differ only in their last digit and check that item names are lowercased and
// kept apart per account.
const QUuid accountA(QStringLiteral("6F1C2A34-ABCD-4000-8000-00000000000A"));
const QUuid accountB(QStringLiteral("6F1C2A34-ABCD-4000-8000-00000000000B"));

VurBookmarkBinding binding(const QString &revision)
{
    // The fingerprint is 64 'a' characters and the account key is 64 'b' characters; only the
    // revision varies between tests.
    return {QString(64, QLatin1Char('a')), QString(64, QLatin1Char('b')), revision};
}

// A keychain where another writer adds the item between our update and our add.
class RacingSecretStore final : public SecretStore {
public:
    MemorySecretStore inner;
    std::optional<int> secondUpdate;
    int updates = 0;

    SecretResult load(const QString &s, const QString &a) override { return inner.load(s, a); }
    // Each add stores another writer's item and reports duplicateItem, so a save must fall back to
    // updating that item.
    SecretResult add(const QString &s, const QString &a, const QString &, const QByteArray &) override
    {
        (void)inner.add(s, a, QStringLiteral("other writer"), "{}");
        return {SecretStatus::duplicateItem, {}};
    }
    SecretResult update(const QString &s, const QString &a, const QString &l, const QByteArray &d) override
    {
        // The second update is the retry after the duplicate add; when secondUpdate is set, that
        // retry returns the injected status instead.
        if (++updates == 2 && secondUpdate)
            return {*secondUpdate, {}};
        return inner.update(s, a, l, d);
    }
    SecretResult updateLabel(const QString &s, const QString &a, const QString &l) override
    {
        return inner.updateLabel(s, a, l);
    }
    SecretResult remove(const QString &s, const QString &a) override { return inner.remove(s, a); }
};

// Returns true only when body throws VurAPIError of kind keychainUnavailable; it returns false
// when nothing is thrown, and other exception types propagate.
template <typename Body>
bool keychainUnavailable(Body body)
{
    try {
        body();
    } catch (const VurAPIError &e) {
        return e.kind() == VurAPIError::Kind::keychainUnavailable;
    }
    return false;
}

} // namespace

class BookmarkStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemNameIsLowerCaseAndPerAccount();
    void saveCreatesThenReplaces();
    void missingItemIsNoBinding();
    void unreadableItemIsNoBinding_data();
    void unreadableItemIsNoBinding();
    void addRacingAnotherWriter();
    void keychainFailures_data();
    void keychainFailures();
    void memoryStorage();
};

void BookmarkStorageTest::itemNameIsLowerCaseAndPerAccount()
{
    MemorySecretStore keychain;
    KeychainBookmarkStorage a(keychain, accountA);
    KeychainBookmarkStorage b(keychain, accountB);
    QCOMPARE(a.accountName(), QStringLiteral("vur-sync-binding.6f1c2a34-abcd-4000-8000-00000000000a"));
    // 53 = the 17-character prefix "vur-sync-binding." plus the 36-character UUID.
    QCOMPARE(a.accountName().size(), 53);

    // A's item is invisible to B, and saving then removing B's item leaves A's binding intact.
    a.save(binding(QStringLiteral("R1")));
    QCOMPARE(b.load(), std::nullopt);
    b.save(binding(QStringLiteral("R2")));
    b.remove();
    QCOMPARE(a.load(), binding(QStringLiteral("R1")));
}

void BookmarkStorageTest::saveCreatesThenReplaces()
{
    MemorySecretStore keychain;
    KeychainBookmarkStorage storage(keychain, accountA);
    storage.save(binding(QStringLiteral("R1")));
    const auto item = keychain.item(KeychainBookmarkStorage::service, storage.accountName());
    QVERIFY(item);
    QCOMPARE(item->label, QStringLiteral("Zorvik – návaznost synchronizace"));
    // The JSON members are written in the order tokenFingerprint, accountKey, revision.
    QCOMPARE(item->data, QByteArray(R"({"tokenFingerprint":")" + QByteArray(64, 'a') + R"(","accountKey":")"
                                    + QByteArray(64, 'b') + R"(","revision":"R1"})"));

    // The second save replaces the item instead of adding one, so the count stays 1.
    storage.save(binding(QStringLiteral("R2")));
    QCOMPARE(keychain.itemCount(), 1);
    QCOMPARE(storage.load(), binding(QStringLiteral("R2")));
}

void BookmarkStorageTest::missingItemIsNoBinding()
{
    MemorySecretStore keychain;
    KeychainBookmarkStorage storage(keychain, accountA);
    QCOMPARE(storage.load(), std::nullopt);
    storage.remove();
    // An itemNotFound status from load means no binding, not a keychain error.
    keychain.failLoad = SecretStatus::itemNotFound;
    QCOMPARE(storage.load(), std::nullopt);
}

void BookmarkStorageTest::unreadableItemIsNoBinding_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("readable");
    // Extra members and any member order are tolerated; a missing or non-string revision, non-JSON
    // data or an array reads as no binding.
    QTest::newRow("extra member, other order") << QByteArray(R"({"revision":"R","x":1,"accountKey":"k","tokenFingerprint":"f"})") << true;
    QTest::newRow("revision missing") << QByteArray(R"({"tokenFingerprint":"f","accountKey":"k"})") << false;
    QTest::newRow("revision a number") << QByteArray(R"({"tokenFingerprint":"f","accountKey":"k","revision":3})") << false;
    QTest::newRow("not JSON") << QByteArray("revision=R") << false;
    QTest::newRow("an array") << QByteArray(R"(["f","k","R"])") << false;
}

void BookmarkStorageTest::unreadableItemIsNoBinding()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, readable);
    MemorySecretStore keychain;
    KeychainBookmarkStorage storage(keychain, accountA);
    QVERIFY(keychain.add(KeychainBookmarkStorage::service, storage.accountName(), QStringLiteral("x"), data).ok());
    QCOMPARE(storage.load(), readable ? std::optional(VurBookmarkBinding{"f", "k", "R"}) : std::nullopt);
    // A later save must overwrite the unreadable item.
    storage.save(binding(QStringLiteral("R9")));
    QCOMPARE(storage.load(), binding(QStringLiteral("R9")));
}

void BookmarkStorageTest::addRacingAnotherWriter()
{
    RacingSecretStore keychain;
    KeychainBookmarkStorage storage(keychain, accountA);
    storage.save(binding(QStringLiteral("R1")));
    QCOMPARE(storage.load(), binding(QStringLiteral("R1")));

    // If the retried update reports keychainLocked, the race ends in keychainUnavailable.
    RacingSecretStore failing;
    failing.secondUpdate = SecretStatus::keychainLocked;
    KeychainBookmarkStorage refused(failing, accountA);
    QVERIFY(keychainUnavailable([&] { refused.save(binding(QStringLiteral("R1"))); }));
}

void BookmarkStorageTest::keychainFailures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("load") << "load";
    QTest::newRow("update") << "update";
    QTest::newRow("add") << "add";
    QTest::newRow("remove") << "remove";
}

void BookmarkStorageTest::keychainFailures()
{
    QFETCH(QString, operation);
    MemorySecretStore keychain;
    KeychainBookmarkStorage storage(keychain, accountA);
    // Update and remove need an existing item to reach the failing call; the add case starts empty
    // so save goes on to add.
    if (operation == QLatin1String("update") || operation == QLatin1String("remove"))
        storage.save(binding(QStringLiteral("R1")));
    const auto before = keychain.item(KeychainBookmarkStorage::service, storage.accountName());

    if (operation == QLatin1String("load")) {
        keychain.failLoad = SecretStatus::keychainLocked;
        QVERIFY(keychainUnavailable([&] { (void)storage.load(); }));
    } else if (operation == QLatin1String("remove")) {
        keychain.failRemove = SecretStatus::failure;
        QVERIFY(keychainUnavailable([&] { storage.remove(); }));
    } else {
        (operation == QLatin1String("add") ? keychain.failAdd : keychain.failUpdate) = SecretStatus::noKeychainAccess;
        QVERIFY(keychainUnavailable([&] { storage.save(binding(QStringLiteral("R2"))); }));
    }
    // Each failed operation must leave the item exactly as it was, or still absent.
    QCOMPARE(keychain.item(KeychainBookmarkStorage::service, storage.accountName()), before);
}

void BookmarkStorageTest::memoryStorage()
{
    // Both pointers share one MemoryVurBookmarkStorage, so a save or remove through one is seen
    // through the other.
    auto shared = std::make_shared<MemoryVurBookmarkStorage>();
    std::shared_ptr<VurBookmarkStorage> other = shared;
    QCOMPARE(shared->load(), std::nullopt);
    shared->save(binding(QStringLiteral("R1")));
    QCOMPARE(other->load(), binding(QStringLiteral("R1")));
    other->remove();
    QCOMPARE(shared->load(), std::nullopt);
}

QTEST_GUILESS_MAIN(BookmarkStorageTest)
#include "tst_bookmark_storage.moc"
