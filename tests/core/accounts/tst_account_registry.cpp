/*
 * Exercises VurAccountRegistry end to end against a real JSON file in a temporary folder and an
 * in-memory secret store, so each test can check both the exact bytes on disk and the keychain
 * items. Fixture builds every registry over the same file and keychain, wraps the file storage in
 * ControlledStorage so saves can be forced to fail, and pins the clock and id generator so
 * timestamps and UUIDs are predictable. Opening a second registry from one Fixture stands in for
 * an app restart. Most tests drive one public operation, then compare the document, signal counts,
 * file bytes and keychain contents. A recurring rule is that any refused or failed operation
 * leaves the file, the document and the keychain as they were.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/file_account_registry_storage.h"
#include "core/accounts/keychain_token_storage.h"
#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_account_registry.h"
#include "core/bank/vur_secret.h"
#include "core/bank/vur_token_error.h"
#include "core/bank/vur_account.h"
#include "foundation/text_rules.h"
#include "platform/memory_secret_store.h"
#include "support/caught.h"

using namespace zorvik;

namespace {

// Same service name as the production KeychainTokenStorage, so the items the fixture inspects are
// the ones the registry writes.
const QString tokenService = KeychainTokenStorage::vurTokenService;
// Single pre-registry item name that migrateLegacy reads and, once the move succeeds, deletes;
// per-account items add a suffix to it (see itemName).
const QString legacyName = QStringLiteral("vur-api-token");

// A 64-character token of one repeated letter. The tests show this shape passes the registry's
// format check while "abc" or 65 characters fail, and that text containing it counts as
// token-shaped in labels and account numbers.
QString registryToken(char c)
{
    return QString(64, QLatin1Char(c));
}

// Deterministic UUID with n zero-padded to 12 decimal digits in the last group, e.g. uuid(7) gives
// 00000000-0000-4000-8000-000000000007; the fixture's id generator hands these out as 1, 2, 3 in
// add order.
QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Per-account keychain item name: the legacy name, a dot, then the lowercase UUID without braces;
// storedToken and the label checks look items up by it.
QString itemName(const QUuid &id)
{
    return QStringLiteral("vur-api-token.") + id.toString(QUuid::WithoutBraces).toLower();
}

// The default number ends in 3456, which is where the masked "••3456" in the expected default
// labels comes from.
VurAccount bankAccount(const QString &number = QStringLiteral("2001233456"))
{
    VurAccount a;
    a.accountID = number;
    a.bankID = QStringLiteral("6100");
    a.currency = QStringLiteral("CZK");
    return a;
}

// Returns the VurAccountError the operation threw, or nullopt if it finished, so QCOMPARE can
// assert both refusals and successes (see the rename check in the binding-label test).
std::optional<VurAccountError> accountError(const std::function<void()> &operation)
{
    return caught<VurAccountError>(operation);
}

// The real file, with a switch that makes every save fail as a full disk would.
struct StorageControl {
    // When set, ControlledStorage::save throws before touching the file, so the file keeps its
    // previous bytes.
    bool failSaves = false;
    // Counts only saves that reached the file; the select test uses it to prove that a select
    // which changes nothing still writes.
    int saves = 0;
};

// Decorator over the real file storage: loads pass straight through, while saves are counted and
// can be made to throw AccountRegistryStorageError, which the registry reports as
// registryUnavailable.
class ControlledStorage final : public AccountRegistryStorage {
public:
    // The control is held by reference, so a test can flip failSaves after opening. The Fixture's
    // StorageControl must outlive every registry made from it; the tests declare the registry
    // after the Fixture, so it is destroyed first.
    ControlledStorage(const QString &path, StorageControl &control) : m_file(path), m_control(control) {}
    std::optional<QByteArray> load() override { return m_file.load(); }
    void save(const QByteArray &bytes) override
    {
        // Throwing before the increment and the real save keeps both the counter and the file
        // untouched on a forced failure.
        if (m_control.failSaves)
            throw AccountRegistryStorageError("disk full");
        ++m_control.saves;
        m_file.save(bytes);
    }

private:
    FileAccountRegistryStorage m_file;
    StorageControl &m_control;
};

// One isolated environment per test: a fresh temporary folder, an empty keychain, save control and
// a fixed clock.
struct Fixture {
    QTemporaryDir dir;
    // The subfolder doesn't exist yet. startsEmptyWithoutWriting relies on it staying absent until
    // the first save, and failedCommitOnAnUnwritableFolder puts a plain file at the folder's path.
    QString path = dir.path() + QStringLiteral("/ZorvikAccounts/accounts.json");
    MemorySecretStore keychain;
    StorageControl storage;
    int lastID = 0;
    // Fixed clock value with a fractional part; the expected JSON in addStoresTokenAndMakesActive
    // shows it written back as 757382400.5.
    Instant now = Instant(757382400.5);

    // Every call makes a new registry over the same file and keychain, so calling it again after a
    // reset acts as a restart. Opening an unreadable file throws registryUnavailable (see
    // unreadableFileStopsTheStart).
    std::unique_ptr<VurAccountRegistry> open()
    {
        auto registry = std::make_unique<VurAccountRegistry>(
            std::make_unique<ControlledStorage>(path, storage),
            std::make_unique<KeychainTokenStorage>(keychain, tokenService, std::nullopt, QString()),
            VurAccountRegistry::keychainTokenStorageFactory(keychain));
        // The lambda reads now through this, so a test that moves f.now after opening changes the
        // createdAt of later adds.
        registry->setClock([this] { return now; });
        // lastID lives in the fixture, so a reopened registry keeps counting and never hands out
        // an id already in use.
        registry->setIdGenerator([this] { return uuid(++lastID); });
        return registry;
    }

    // Returns empty bytes when the file is missing or can't be opened, so one comparison also
    // covers the case where nothing was written.
    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Seeds the file before open(), creating the folder first; used for stored documents the
    // registry must either load or reject.
    void writeFile(const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Reads the token straight from the keychain, not through the registry, so the test sees what
    // was actually stored.
    std::optional<QString> storedToken(const QUuid &id) const
    {
        const auto item = keychain.item(tokenService, itemName(id));
        return item ? std::optional<QString>(QString::fromUtf8(item->data)) : std::nullopt;
    }
    // Plants the old single-account token item that migrateLegacy looks for.
    void setLegacyToken(const QString &text) { QVERIFY(keychain.add(tokenService, legacyName, {}, text.toUtf8()).ok()); }
};

// An account shaped like a restored backup entry: fixed id and createdAt, an explicit non-default
// label, no token fingerprint and no bank binding; each test picks the sortOrder.
LocalVurAccount restoredAccount(int n, const QString &label, qint64 sortOrder)
{
    LocalVurAccount a;
    a.id = uuid(n);
    a.label = label;
    a.usesDefaultLabel = false;
    a.createdAt = Instant(100);
    a.sortOrder = sortOrder;
    return a;
}

} // namespace

class AccountRegistryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Opening with no file yields the default empty document and writes nothing; the file appears
    // only with the first committed change.
    void startsEmptyWithoutWriting()
    {
        Fixture f;
        const auto registry = f.open();
        QVERIFY(registry->accounts().isEmpty());
        QVERIFY(!registry->active());
        QCOMPARE(registry->document(), VurAccountRegistryDocument());
        QVERIFY(!QFile::exists(f.path));
    }

    void addStoresTokenAndMakesActive()
    {
        Fixture f;
        auto registry = f.open();
        QSignalSpy changed(registry.get(), &VurAccountRegistry::documentChanged);
        QSignalSpy activeChanged(registry.get(), &VurAccountRegistry::activeChanged);

        // Both label and token are trimmed of surrounding spaces and newlines before use. The
        // first account becomes active, and because no legacy owner exists yet it also becomes
        // legacyOwnerID.
        const QUuid first = registry->add(QStringLiteral("  Běžný\n"), QStringLiteral(" ") + registryToken('A') + QStringLiteral("\n"));
        QCOMPARE(first, uuid(1));
        // Compact JSON with keys in this order. The fingerprint is the SHA-256 hex of the trimmed
        // token. Fields without a value, such as the bank binding and lastSuccessAt, are left out
        // rather than written as null.
        const QByteArray expected =
            R"({"accounts":[{"id":"00000000-0000-4000-8000-000000000001","label":"Běžný","usesDefaultLabel":false,)"
            R"("tokenFingerprint":)" + ('"' + sha256Hex(registryToken('A')).toLatin1() + '"') + R"(,"createdAt":757382400.5,)"
            R"("sortOrder":0}],"activeAccountID":"00000000-0000-4000-8000-000000000001",)"
            R"("legacyOwnerID":"00000000-0000-4000-8000-000000000001","legacyMigrationFinished":false})";
        QCOMPARE(f.fileBytes(), expected);
        QCOMPARE(f.storedToken(first), registryToken('A'));
        // The keychain item's label is the fixed prefix with the account label in parentheses; it
        // follows later renames and binds.
        QCOMPARE(f.keychain.item(tokenService, itemName(first))->label, QStringLiteral("Zorvik – Vur API token (Běžný)"));
        // A single add emits each signal exactly once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(activeChanged.count(), 1);

        f.now = Instant(757382500);
        // An empty label falls back to the default label with usesDefaultLabel set. sortOrder goes
        // one past the previous 0, the newest account becomes active, and legacyOwnerID stays on
        // the first account.
        const QUuid second = registry->add(QString(), registryToken('B'));
        const LocalVurAccount added = registry->active().value();
        QCOMPARE(added.id, second);
        QCOMPARE(added.label, QStringLiteral("Vur účet"));
        QVERIFY(added.usesDefaultLabel);
        QCOMPARE(added.sortOrder, 1);
        QCOMPARE(added.createdAt, Instant(757382500));
        QCOMPARE(registry->document().legacyOwnerID, std::optional<QUuid>(first));
        QCOMPARE(registry->loadToken(second), std::optional<QString>(registryToken('B')));

        // What was written is what a new start reads.
        const VurAccountRegistryDocument saved = registry->document();
        // The first registry is destroyed before the reopen, so the second one sees only what
        // reached the file.
        registry.reset();
        QCOMPARE(f.open()->document(), saved);
    }

    // A new sortOrder is the largest existing one plus one, but saturates instead of overflowing:
    // 7 gives 8, and the qint64 maximum stays the maximum.
    void newAccountsGoAfterTheLargestSortOrder_data()
    {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("gap") << qint64(7) << qint64(8);
        QTest::newRow("top of the range") << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max();
    }
    void newAccountsGoAfterTheLargestSortOrder()
    {
        QFETCH(qint64, largest);
        QFETCH(qint64, expected);
        Fixture f;
        const auto registry = f.open();
        VurAccountRegistryDocument document;
        // Listed out of order on purpose; the account with sortOrder 0 sorts first whatever the
        // input order.
        document.accounts = {restoredAccount(50, QStringLiteral("Horní"), largest),
                             restoredAccount(51, QStringLiteral("Dolní"), 0)};
        registry->commitRestoredDocument(document);
        const QUuid id = registry->add(QStringLiteral("Nový"), registryToken('C'));
        QCOMPARE(registry->active()->sortOrder, expected);
        // accounts() is ordered by sortOrder. In the saturated row the new account ties with Horní
        // at the maximum and still comes last.
        QCOMPARE(registry->accounts().last().id, id);
    }

    // Label length is counted in user-perceived characters: 60 letters each built from "e" plus a
    // combining accent (120 code units) pass, 61 plain letters fail. A label that contains
    // token-shaped text is refused.
    void labelRulesOnAdd_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("stored"); // null: refused with invalidLabel
        QTest::addColumn<bool>("usesDefault");
        // Two code points that render as one character.
        const QString accent = QStringLiteral("e\u0301");
        QTest::newRow("blank becomes default") << QStringLiteral(" \t\n ") << QStringLiteral("Vur účet") << true;
        QTest::newRow("60 characters") << QString(60, QLatin1Char('x')) << QString(60, QLatin1Char('x')) << false;
        QTest::newRow("60 combined characters") << accent.repeated(60) << accent.repeated(60) << false;
        QTest::newRow("61 characters") << QString(61, QLatin1Char('x')) << QString() << false;
        QTest::newRow("token in label") << QStringLiteral("účet ") + registryToken('Z') << QString() << false;
    }
    void labelRulesOnAdd()
    {
        QFETCH(QString, label);
        QFETCH(QString, stored);
        QFETCH(bool, usesDefault);
        Fixture f;
        const auto registry = f.open();
        // A null expected label marks a row where add must be refused.
        if (stored.isNull()) {
            QCOMPARE(accountError([&] { registry->add(label, registryToken('A')); }), VurAccountError::invalidLabel());
            // The label is checked before anything reaches the keychain or the file.
            QCOMPARE(f.keychain.itemCount(), 0);
            QVERIFY(!QFile::exists(f.path));
            return;
        }
        registry->add(label, registryToken('A'));
        QCOMPARE(registry->active()->label, stored);
        QCOMPARE(registry->active()->usesDefaultLabel, usesDefault);
    }

    // Token format is checked on both add and replaceToken: "abc" and a 65-character string each
    // give invalidFormat, and no account is added.
    void refusesBadTokens()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid id = registry->add(QStringLiteral("Běžný"), registryToken('A'));
        const auto error = caught<VurTokenError>([&] { registry->add(QString(), QStringLiteral("abc")); });
        QCOMPARE(error, VurTokenError::invalidFormat());
        QCOMPARE(caught<VurTokenError>([&] { registry->replaceToken(id, registryToken('A') + QLatin1Char('x')); }),
                 VurTokenError::invalidFormat());
        QCOMPARE(registry->accounts().size(), 1);
    }

    // Duplicate detection works on the trimmed token, so a copy of A padded with newlines and
    // spaces still matches. The error names the label of the account holding it, and neither the
    // file nor the keychain changes.
    void refusesATokenAnotherAccountHolds()
    {
        Fixture f;
        const auto registry = f.open();
        registry->add(QStringLiteral("Běžný"), registryToken('A'));
        const QUuid second = registry->add(QStringLiteral("Spořicí"), registryToken('B'));
        const QByteArray before = f.fileBytes();

        const auto onAdd = accountError([&] { registry->add(QStringLiteral("Třetí"), QStringLiteral("\n ") + registryToken('A') + QStringLiteral("  ")); });
        QCOMPARE(onAdd, VurAccountError::duplicateToken(QStringLiteral("Běžný")));
        // The user-facing message quotes the holding account's label in typographic quotes.
        QCOMPARE(onAdd->message(), QStringLiteral("Tenhle token už máš u účtu „Běžný“."));
        QCOMPARE(accountError([&] { registry->replaceToken(second, registryToken('A')); }),
                 VurAccountError::duplicateToken(QStringLiteral("Běžný")));
        QCOMPARE(f.fileBytes(), before);
        QCOMPARE(f.keychain.itemCount(), 2);
        QCOMPARE(f.storedToken(second), registryToken('B'));

        // Its own token is no duplicate of itself.
        registry->replaceToken(second, registryToken('B'));
        // After a real change, both the stored token and the account's fingerprint follow the new
        // token.
        registry->replaceToken(second, registryToken('C'));
        QCOMPARE(f.storedToken(second), registryToken('C'));
        QCOMPARE(registry->active()->tokenFingerprint, VurSecret::fingerprint(registryToken('C')));
    }

    // rename trims the label, refuses a blank label or an unknown id, and clears usesDefaultLabel
    // so that a later bind keeps the chosen label.
    void renameFreezesTheLabel()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid id = registry->add(QString(), registryToken('A'));
        QCOMPARE(accountError([&] { registry->rename(id, QStringLiteral("   ")); }), VurAccountError::invalidLabel());
        QCOMPARE(accountError([&] { registry->rename(uuid(99), QStringLiteral("Jiný")); }), VurAccountError::missingAccount());

        f.keychain.failUpdateLabel = -25308; // the keychain label is cosmetic: its failure is ignored
        // The rename still succeeds while updating the keychain label fails.
        registry->rename(id, QStringLiteral(" Rodinný "));
        QCOMPARE(registry->active()->label, QStringLiteral("Rodinný"));
        QVERIFY(!registry->active()->usesDefaultLabel);
        f.keychain.failUpdateLabel.reset();
        registry->rename(id, QStringLiteral("Rodinný účet"));
        QCOMPARE(f.keychain.item(tokenService, itemName(id))->label, QStringLiteral("Zorvik – Vur API token (Rodinný účet)"));

        // Because the label is no longer a default one, binding a bank account leaves it as it is.
        registry->bind(id, bankAccount(), Instant(5));
        QCOMPARE(registry->active()->label, QStringLiteral("Rodinný účet"));
    }

    // select always saves, even when the account is already active: two selects give two saves,
    // but the signals fire only for the first, the one that changed something.
    void selectRewritesTheFileButNotifiesOnlyOnChange()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid first = registry->add(QStringLiteral("A"), registryToken('A'));
        registry->add(QStringLiteral("B"), registryToken('B'));
        QSignalSpy changed(registry.get(), &VurAccountRegistry::documentChanged);
        QSignalSpy activeChanged(registry.get(), &VurAccountRegistry::activeChanged);
        const int saves = f.storage.saves;

        registry->select(first);
        QCOMPARE(registry->active()->id, first);
        registry->select(first);
        QCOMPARE(f.storage.saves, saves + 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(activeChanged.count(), 1);

        // An unknown id is refused; nullopt clears the active account without removing any
        // accounts.
        QCOMPARE(accountError([&] { registry->select(uuid(99)); }), VurAccountError::missingAccount());
        registry->select(std::nullopt);
        QVERIFY(!registry->active());
        QCOMPARE(registry->accounts().size(), 2);
    }

    // A stored activeAccountID that matches no account still loads; it just reads as no active
    // account instead of stopping the start. The file also lacks tokenFingerprint and
    // legacyOwnerID, showing both are optional.
    void activeIdNamingNoAccountMeansNoActiveAccount()
    {
        Fixture f;
        f.writeFile(R"({"accounts":[{"id":"00000000-0000-4000-8000-000000000001","label":"A","usesDefaultLabel":false,)"
                    R"("createdAt":0,"sortOrder":0}],"activeAccountID":"00000000-0000-4000-8000-000000000009",)"
                    R"("legacyMigrationFinished":true})");
        const auto registry = f.open();
        QCOMPARE(registry->accounts().size(), 1);
        QVERIFY(!registry->active());
    }

    void removeMovesTheActiveAccountInListOrder()
    {
        Fixture f;
        const auto registry = f.open();
        VurAccountRegistryDocument document;
        // Stored order X, Y, Z; Z has the smallest sortOrder.
        document.accounts = {restoredAccount(1, QStringLiteral("X"), 5), restoredAccount(2, QStringLiteral("Y"), 1),
                             restoredAccount(3, QStringLiteral("Z"), 0)};
        // Sorted by sortOrder the list reads Z(0), Y(1), X(5); Y is active.
        document.activeAccountID = uuid(2);
        document.legacyOwnerID = uuid(2);
        document.legacyMigrationFinished = true;
        registry->commitRestoredDocument(document);
        QCOMPARE(registry->accounts().first().id, uuid(3));
        // Restored accounts carry no token, so one is planted for Y to show that remove deletes
        // it.
        QVERIFY(f.keychain.save(tokenService, itemName(uuid(2)), QStringLiteral("Y"), registryToken('Y').toUtf8()).ok());

        registry->remove(uuid(2));
        // With Y gone, the active account moves to X, the one after Y in sorted order.
        QCOMPARE(registry->active()->id, uuid(1));
        QVERIFY(!f.storedToken(uuid(2)));
        // legacyOwnerID keeps pointing at the removed id.
        QCOMPARE(registry->document().legacyOwnerID, std::optional<QUuid>(uuid(2)));

        registry->remove(uuid(3)); // not the active one
        QCOMPARE(registry->active()->id, uuid(1));
        // Removing the last account clears both the active account and the stored activeAccountID;
        // removing it again gives missingAccount.
        registry->remove(uuid(1));
        QVERIFY(!registry->active());
        QVERIFY(!registry->document().activeAccountID);
        QVERIFY(registry->accounts().isEmpty());
        QCOMPARE(accountError([&] { registry->remove(uuid(1)); }), VurAccountError::missingAccount());
    }

    // If the keychain item can't be deleted, remove stops: the keychain error and its code pass
    // through as VurTokenError, and the account and its fingerprint stay.
    void removeStopsWhenTheTokenCannotBeDeleted()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid id = registry->add(QStringLiteral("A"), registryToken('A'));
        f.keychain.failRemove = -25308;
        QCOMPARE(caught<VurTokenError>([&] { registry->remove(id); }), VurTokenError::keychain(-25308));
        QCOMPARE(registry->accounts().size(), 1);
        QVERIFY(registry->active()->tokenFingerprint);
    }

    // deleteToken drops the keychain item and the fingerprint but keeps the account; loadToken
    // then returns nullopt, while an unknown id still gives missingAccount.
    void deleteTokenForgetsTheFingerprint()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid id = registry->add(QStringLiteral("A"), registryToken('A'));
        registry->deleteToken(id);
        QVERIFY(!registry->active()->tokenFingerprint);
        QCOMPARE(registry->loadToken(id), std::nullopt);
        QCOMPARE(accountError([&] { registry->loadToken(uuid(99)); }), VurAccountError::missingAccount());
        // Its token is free for another account now.
        registry->add(QStringLiteral("B"), registryToken('A'));
    }

    // Binding fills in the bank fields and lastSuccessAt, sets accountKey to the SHA-256 hex of
    // "number/bank/currency", and swaps a default label for one built from the last four digits
    // and the currency.
    void bindingRules()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid first = registry->add(QString(), registryToken('A'));
        const QUuid second = registry->add(QStringLiteral("Druhý"), registryToken('B'));

        registry->bind(first, bankAccount(), Instant(42));
        LocalVurAccount bound = registry->accounts().first();
        // From account 2001233456 in CZK: last four digits 3456 behind two dots, then the
        // currency, giving "Vur ••3456 · CZK".
        QCOMPARE(bound.label, QStringLiteral("Vur ••3456 · CZK"));
        QVERIFY(bound.usesDefaultLabel);
        QCOMPARE(bound.vurAccountID, QStringLiteral("2001233456"));
        QCOMPARE(bound.bankID, QStringLiteral("6100"));
        QCOMPARE(bound.currency, QStringLiteral("CZK"));
        QCOMPARE(bound.accountKey, sha256Hex(QStringLiteral("2001233456/6100/CZK")));
        QCOMPARE(bound.lastSuccessAt, std::optional<Instant>(Instant(42)));
        QCOMPARE(f.keychain.item(tokenService, itemName(first))->label,
                 QStringLiteral("Zorvik – Vur API token (Vur ••3456 · CZK)"));

        const QByteArray before = f.fileBytes();
        // Binding a bank account that another entry already holds gives duplicateBankAccount;
        // rebinding an entry to a different account gives differentBankAccount; validateBinding
        // checks without writing. The file stays byte-for-byte the same.
        QCOMPARE(accountError([&] { registry->bind(second, bankAccount(), Instant(43)); }),
                 VurAccountError::duplicateBankAccount());
        QCOMPARE(accountError([&] { registry->bind(first, bankAccount(QStringLiteral("99")), Instant(43)); }),
                 VurAccountError::differentBankAccount());
        QCOMPARE(accountError([&] { registry->validateBinding(uuid(99), bankAccount()); }),
                 VurAccountError::missingAccount());
        QCOMPARE(f.fileBytes(), before);

        // A later binding without a date clears the last success; the default label follows.
        VurAccount shortNumber = bankAccount(QStringLiteral("12"));
        // bankID is optional; without it, shortInfo shows just the masked number and currency, and
        // a two-digit number is shown in full as "••12".
        shortNumber.bankID.reset();
        registry->bind(second, shortNumber, std::nullopt);
        // Rebinding the same account with no date clears lastSuccessAt rather than keeping the
        // earlier one.
        registry->bind(first, bankAccount(), std::nullopt);
        QVERIFY(!registry->accounts().first().lastSuccessAt);
        // The second account's own label survives its bind.
        QCOMPARE(registry->accounts().last().label, QStringLiteral("Druhý"));
        QVERIFY(!registry->accounts().last().bankID);
        QCOMPARE(registry->accounts().last().shortInfo(), QStringLiteral("••12 · CZK"));
    }

    // After a bind, the built default label is used only if it passes the 60-character rule;
    // otherwise the plain default label is stored. Either way usesDefaultLabel stays true.
    void bindingKeepsTheLabelWhenTheDefaultOneWouldBreakTheRule_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("label");
        // "Vur ••3456 · " takes 13 of the 60 characters.
        const QString longest = QStringLiteral("K").repeated(47);
        // 13 + 47 = 60 characters, exactly at the limit, so the built label is kept.
        QTest::newRow("60 characters") << longest << QStringLiteral("Vur ••3456 · ") + longest;
        const QString accented = QStringLiteral("e\u0301").repeated(47);
        // Each accented letter is two code points but counts as one character, so this is also 60
        // and is kept.
        QTest::newRow("60 characters of two code points each") << accented << QStringLiteral("Vur ••3456 · ") + accented;
        // 13 + 48 = 61 characters, so bind falls back to the plain default label.
        QTest::newRow("61 characters") << QStringLiteral("K").repeated(48) << QStringLiteral("Vur účet");
        QTest::newRow("87 characters") << QStringLiteral("K-").repeated(35) << QStringLiteral("Vur účet");
    }
    void bindingKeepsTheLabelWhenTheDefaultOneWouldBreakTheRule()
    {
        QFETCH(QString, currency);
        QFETCH(QString, label);
        Fixture f;
        // Each f.open() is a separate registry, so the add and the bind each take effect only
        // through the file.
        const QUuid id = f.open()->add(QString(), registryToken('A'));
        VurAccount info = bankAccount();
        info.currency = currency;
        f.open()->bind(id, info, Instant(1));

        // What was written reads back, and a rename to the same label would be accepted.
        const auto reopened = f.open();
        const LocalVurAccount bound = *reopened->active();
        QCOMPARE(bound.label, label);
        QVERIFY(bound.usesDefaultLabel);
        QCOMPARE(bound.currency, currency);
        QCOMPARE(f.keychain.item(tokenService, itemName(id))->label,
                 QStringLiteral("Zorvik – Vur API token (") + label + QStringLiteral(")"));
        // Whatever bind stored must pass the label rule again, so renaming to it is accepted.
        QCOMPARE(accountError([&] { reopened->rename(id, bound.label); }), std::nullopt);
    }

    // A token-shaped run inside the bank account number is replaced with ***TOKEN*** before it is
    // stored, and the raw token never reaches the file.
    void bindingMasksTokenShapedText()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid id = registry->add(QString(), registryToken('A'));
        VurAccount info = bankAccount(QStringLiteral("x-") + registryToken('Q') + QStringLiteral("-1234"));
        registry->bind(id, info, Instant(1));
        QCOMPARE(registry->active()->vurAccountID, QStringLiteral("x-***TOKEN***-1234"));
        QVERIFY(!f.fileBytes().contains(registryToken('Q').toLatin1()));
    }

    // clearLastSyncDates saves even when nothing changes: on a fresh registry it creates the file
    // holding only the empty list and the unset migration flag.
    void clearLastSyncDatesAlwaysWrites()
    {
        Fixture f;
        auto registry = f.open();
        registry->clearLastSyncDates();
        QCOMPARE(f.fileBytes(), QByteArray(R"({"accounts":[],"legacyMigrationFinished":false})"));

        const QUuid id = registry->add(QString(), registryToken('A'));
        registry->bind(id, bankAccount(), Instant(9));
        registry->clearLastSyncDates();
        QVERIFY(!registry->active()->lastSuccessAt);
    }

    // The four combinations of a legacy token and a previously stored bank account.
    void legacyMigration_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("withHistory");
        QTest::newRow("token and stored account") << true << true;
        QTest::newRow("token only") << true << false;
        QTest::newRow("stored account only") << false << true;
        QTest::newRow("fresh installation") << false << false;
    }
    // migrateLegacy moves the trimmed legacy token into one new owner account, which becomes
    // active and legacyOwnerID. A stored bank account supplies the default label and accountKey.
    // It then deletes the legacy item and sets the flag; on a fresh installation it only writes
    // the flag.
    void legacyMigration()
    {
        QFETCH(bool, withToken);
        QFETCH(bool, withHistory);
        Fixture f;
        if (withToken)
            f.setLegacyToken(QStringLiteral(" ") + registryToken('L') + QStringLiteral("\n"));
        const std::optional<VurAccount> info = withHistory ? std::optional(bankAccount()) : std::nullopt;

        auto registry = f.open();
        registry->migrateLegacy(info);
        const VurAccountRegistryDocument &document = registry->document();
        QVERIFY(document.legacyMigrationFinished);
        QVERIFY(!f.keychain.item(tokenService, legacyName));

        if (!withToken && !withHistory) {
            QCOMPARE(f.fileBytes(), QByteArray(R"({"accounts":[],"legacyMigrationFinished":true})"));
        } else {
            QCOMPARE(document.accounts.size(), 1);
            const LocalVurAccount owner = document.accounts.first();
            QCOMPARE(document.activeAccountID, std::optional<QUuid>(owner.id));
            QCOMPARE(document.legacyOwnerID, std::optional<QUuid>(owner.id));
            // The owner starts at sortOrder 0 with the current clock time, and no lastSuccessAt
            // even when a bank account was known.
            QCOMPARE(owner.sortOrder, 0);
            QCOMPARE(owner.createdAt, f.now);
            QVERIFY(owner.usesDefaultLabel);
            QVERIFY(!owner.lastSuccessAt);
            QCOMPARE(owner.label, withHistory ? QStringLiteral("Vur ••3456 · CZK") : QStringLiteral("Vur účet"));
            QCOMPARE(owner.accountKey.has_value(), withHistory);
            QCOMPARE(owner.tokenFingerprint.has_value(), withToken);
            QCOMPARE(f.storedToken(owner.id), withToken ? std::optional(registryToken('L')) : std::nullopt);
        }

        // A second run, also after a restart, changes nothing.
        const QByteArray bytes = f.fileBytes();
        const int items = f.keychain.itemCount();
        // Running it again, on the same registry and after a restart, changes neither the bytes
        // nor the keychain item count.
        registry->migrateLegacy(info);
        registry.reset();
        f.open()->migrateLegacy(info);
        QCOMPARE(f.fileBytes(), bytes);
        QCOMPARE(f.keychain.itemCount(), items);
    }

    // A legacyOwnerID whose item already holds a different token makes the move fail with
    // migrationFailed: the legacy item stays and the flag stays unset. Once that item is gone, a
    // new start finishes the move into the same owner account.
    void legacyMigrationKeepsTheOriginalWhenTheMoveFails()
    {
        Fixture f;
        f.setLegacyToken(registryToken('L'));
        auto registry = f.open();
        // An owner (say from an earlier, interrupted run) already holds a different token.
        VurAccountRegistryDocument document;
        document.accounts = {restoredAccount(7, QStringLiteral("Vur účet"), 0)};
        document.legacyOwnerID = uuid(7);
        registry->commitRestoredDocument(document);
        QVERIFY(f.keychain.save(tokenService, itemName(uuid(7)), {}, registryToken('M').toUtf8()).ok());

        // The legacy token L differs from the M already in the owner's item, so nothing is
        // overwritten.
        QCOMPARE(accountError([&] { registry->migrateLegacy(std::nullopt); }), VurAccountError::migrationFailed());
        QVERIFY(f.keychain.item(tokenService, legacyName));
        QVERIFY(!registry->document().legacyMigrationFinished);

        // Once the owner's item is cleared, the next start completes the move.
        QVERIFY(f.keychain.remove(tokenService, itemName(uuid(7))).ok());
        registry.reset();
        registry = f.open();
        registry->migrateLegacy(std::nullopt);
        // The move reuses uuid(7) as the owner instead of creating another account.
        QCOMPARE(f.storedToken(uuid(7)), registryToken('L'));
        QVERIFY(!f.keychain.item(tokenService, legacyName));
        QVERIFY(registry->document().legacyMigrationFinished);
    }

    // An invalid legacy token is refused with invalidFormat before anything is written: the file
    // isn't created and the legacy item stays.
    void legacyMigrationRefusesAnInvalidLegacyToken()
    {
        Fixture f;
        f.setLegacyToken(QStringLiteral("not a token"));
        const auto registry = f.open();
        QCOMPARE(caught<VurTokenError>([&] { registry->migrateLegacy(bankAccount()); }), VurTokenError::invalidFormat());
        QVERIFY(!QFile::exists(f.path));
        QVERIFY(f.keychain.item(tokenService, legacyName));
    }

    // With accounts present but no legacyOwnerID, a legacy token can't be placed: migrateLegacy
    // gives migrationFailed and the legacy item stays.
    void legacyTokenWithoutAnOwnerFails()
    {
        Fixture f;
        f.setLegacyToken(registryToken('L'));
        const auto registry = f.open();
        VurAccountRegistryDocument document;
        document.accounts = {restoredAccount(1, QStringLiteral("A"), 0)};
        registry->commitRestoredDocument(document);
        QCOMPARE(accountError([&] { registry->migrateLegacy(std::nullopt); }), VurAccountError::migrationFailed());
        QVERIFY(f.keychain.item(tokenService, legacyName));
    }

    // One row for each operation that commits through a save.
    void failedCommitChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *name : {"add", "replaceToken", "rename", "select", "deleteToken", "bind", "clearLastSyncDates",
                                 "commitRestoredDocument"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // With every save failing, each operation gives registryUnavailable and leaves the file, the
    // document and the signal count untouched; any keychain change it made is undone.
    void failedCommitChangesNothing()
    {
        QFETCH(QString, operation);
        Fixture f;
        const auto registry = f.open();
        const QUuid first = registry->add(QStringLiteral("A"), registryToken('A'));
        const QUuid second = registry->add(QStringLiteral("B"), registryToken('B'));
        // Binding the second account means the "bind" row's change to the first is a new binding,
        // not a differentBankAccount refusal.
        registry->bind(second, bankAccount(), Instant(3));
        const QByteArray bytes = f.fileBytes();
        const VurAccountRegistryDocument document = registry->document();
        QSignalSpy changed(registry.get(), &VurAccountRegistry::documentChanged);

        f.storage.failSaves = true;
        const QMap<QString, std::function<void()>> operations{
            {QStringLiteral("add"), [&] { registry->add(QStringLiteral("C"), registryToken('C')); }},
            {QStringLiteral("replaceToken"), [&] { registry->replaceToken(first, registryToken('D')); }},
            {QStringLiteral("rename"), [&] { registry->rename(first, QStringLiteral("Nový")); }},
            {QStringLiteral("select"), [&] { registry->select(first); }},
            {QStringLiteral("deleteToken"), [&] { registry->deleteToken(first); }},
            {QStringLiteral("bind"), [&] { registry->bind(first, bankAccount(QStringLiteral("77")), Instant(4)); }},
            {QStringLiteral("clearLastSyncDates"), [&] { registry->clearLastSyncDates(); }},
            {QStringLiteral("commitRestoredDocument"), [&] { registry->commitRestoredDocument({}); }},
        };
        QCOMPARE(accountError(operations.value(operation)), VurAccountError::registryUnavailable());
        QCOMPARE(f.fileBytes(), bytes);
        QCOMPARE(registry->document(), document);
        QCOMPARE(changed.count(), 0);

        // The keychain is put back where the operation made the item.
        if (operation == QStringLiteral("add"))
            QCOMPARE(f.keychain.itemCount(), 2);
        if (operation == QStringLiteral("replaceToken"))
            QCOMPARE(f.storedToken(first), registryToken('A'));
        if (operation == QStringLiteral("rename"))
            QCOMPARE(f.keychain.item(tokenService, itemName(first))->label, QStringLiteral("Zorvik – Vur API token (A)"));
    }

    // add fails with registryUnavailable and its keychain item is removed again. migrateLegacy
    // with no legacy token still has to save the flag, so it fails too and the flag stays unset.
    void failedCommitOnAnUnwritableFolder()
    {
        Fixture f;
        // A regular file where the folder should be: no write can succeed, even as root.
        QFile blocker(QFileInfo(f.path).path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto registry = f.open();
        QCOMPARE(accountError([&] { registry->add(QStringLiteral("A"), registryToken('A')); }),
                 VurAccountError::registryUnavailable());
        QVERIFY(registry->accounts().isEmpty());
        QCOMPARE(f.keychain.itemCount(), 0);
        QCOMPARE(accountError([&] { registry->migrateLegacy(std::nullopt); }), VurAccountError::registryUnavailable());
        QVERIFY(!registry->document().legacyMigrationFinished);
    }

    // The account's item was deleted from outside the registry. When the save then fails, the
    // rollback returns to having no item at all, rather than leaving the new token behind.
    void replaceTokenRepairWithoutAPreviousToken()
    {
        Fixture f;
        const auto registry = f.open();
        const QUuid id = registry->add(QStringLiteral("A"), registryToken('A'));
        QVERIFY(f.keychain.remove(tokenService, itemName(id)).ok());
        f.storage.failSaves = true;
        QCOMPARE(accountError([&] { registry->replaceToken(id, registryToken('B')); }), VurAccountError::registryUnavailable());
        QVERIFY(!f.storedToken(id));
    }

    // Each row is a stored state that must stop the open: truncated JSON, a missing migration
    // flag, a repeated id, the same id in another letter case, and a folder where the file should
    // be.
    void unreadableFileStopsTheStart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray(R"({"accounts":[)");
        QTest::newRow("no migration flag") << QByteArray(R"({"accounts":[]})");
        const QByteArray account = R"({"id":"00000000-0000-4000-8000-000000000001","label":"A","usesDefaultLabel":false,"createdAt":0,"sortOrder":0})";
        QTest::newRow("repeated id") << QByteArray(R"({"accounts":[)" + account + "," + account + R"(],"legacyMigrationFinished":true})");
        const QByteArray upper = R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","label":"A","usesDefaultLabel":false,"createdAt":0,"sortOrder":0})";
        // The same UUID in lowercase; ids are compared as UUIDs, so case doesn't make them
        // different.
        const QByteArray lower = QByteArray(upper).replace("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
        QTest::newRow("repeat in other case") << QByteArray(R"({"accounts":[)" + upper + "," + lower + R"(],"legacyMigrationFinished":true})");
        QTest::newRow("folder in place of the file") << QByteArray();
    }
    void unreadableFileStopsTheStart()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        // The empty-bytes row means a directory is created at the file's path instead of a file.
        if (bytes.isEmpty())
            QVERIFY(QDir().mkpath(f.path));
        else
            f.writeFile(bytes);
        QCOMPARE(accountError([&] { f.open(); }), VurAccountError::registryUnavailable());
        // A failed open neither rewrites nor deletes what is there.
        QCOMPARE(f.fileBytes(), bytes);
    }

    // A restored document is checked before anything is saved: repeated ids give
    // registryUnavailable, and an over-long or token-shaped label gives invalidLabel. A valid one
    // is stored exactly as given: the padded label isn't trimmed and backupSourceID is kept.
    void restoredDocumentRules()
    {
        Fixture f;
        const auto registry = f.open();
        registry->add(QStringLiteral("A"), registryToken('A'));
        const VurAccountRegistryDocument before = registry->document();
        const QByteArray bytes = f.fileBytes();

        VurAccountRegistryDocument repeated;
        repeated.accounts = {restoredAccount(1, QStringLiteral("X"), 0), restoredAccount(1, QStringLiteral("Y"), 1)};
        QCOMPARE(accountError([&] { registry->commitRestoredDocument(repeated); }), VurAccountError::registryUnavailable());

        VurAccountRegistryDocument longLabel;
        longLabel.accounts = {restoredAccount(1, QString(61, QLatin1Char('x')), 0)};
        QCOMPARE(accountError([&] { registry->commitRestoredDocument(longLabel); }), VurAccountError::invalidLabel());
        VurAccountRegistryDocument tokenLabel;
        tokenLabel.accounts = {restoredAccount(1, registryToken('T'), 0)};
        QCOMPARE(accountError([&] { registry->commitRestoredDocument(tokenLabel); }), VurAccountError::invalidLabel());
        QCOMPARE(registry->document(), before);
        QCOMPARE(f.fileBytes(), bytes);

        VurAccountRegistryDocument spaced;
        spaced.accounts = {restoredAccount(1, QStringLiteral("  Obnovený  "), 0)};
        spaced.accounts.first().backupSourceID = uuid(40);
        spaced.legacyMigrationFinished = true;
        registry->commitRestoredDocument(spaced);
        QCOMPARE(registry->document(), spaced);
        // The restored document names no active account, so none is active.
        QVERIFY(!registry->active());
    }

    // Keychain failures in add pass through as VurTokenError with their code. A failing load also
    // stops add, so add reads the keychain before it adds the item. After either failure nothing
    // reaches the account list or the file.
    void keychainErrorsPassThrough()
    {
        Fixture f;
        const auto registry = f.open();
        f.keychain.failLoad = -25308;
        QCOMPARE(caught<VurTokenError>([&] { registry->add(QStringLiteral("A"), registryToken('A')); }),
                 VurTokenError::keychain(-25308));
        f.keychain.failLoad.reset();
        f.keychain.failAdd = -25293;
        QCOMPARE(caught<VurTokenError>([&] { registry->add(QStringLiteral("A"), registryToken('A')); }),
                 VurTokenError::keychain(-25293));
        QVERIFY(registry->accounts().isEmpty());
        QVERIFY(!QFile::exists(f.path));
    }
};

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(AccountRegistryTest)
#include "tst_account_registry.moc"
