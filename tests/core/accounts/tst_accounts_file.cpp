/*
 * Tests how account data is stored: the JSON form of VurAccountRegistryDocument, the defaults and
 * short summary of LocalVurAccount, the account error sentences, account-scope text, and
 * FileAccountRegistryStorage on disk. Encoding is checked byte for byte and then decoded back to
 * an equal document, so these tests fix key order, escaping and the number form. Decoding cases
 * are built from minimalAccount and documentWith, and every malformed case must give an empty
 * optional. Storage cases work in a QTemporaryDir and read permission bits with stat. The
 * default-location case sets a global data-root override and clears it again afterwards.
 */
#include <QTest>

#include "core/accounts/account_scope.h"
#include "platform/file_account_registry_storage.h"
#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_account_registry_document.h"
#include "platform/app_folders.h"
#include "platform/clock.h"

#include <sys/stat.h>

using namespace zorvik;

namespace {

// Parsed from lowercase text, while the encoder and accountScope must write it in uppercase, as
// the expected bytes show.
const QUuid idA(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
const QUuid idB(QStringLiteral("f0e1d2c3-b4a5-4968-8776-655443322110"));
// Used as a tokenFingerprint value that must appear unchanged, in lowercase, in the encoded bytes.
const QString fingerprint = QStringLiteral("4f82c64fc6238ae79dbe3f26ef16882ba94d6238d0af6f81dac08fa9b5046a47");

// One account with every required key and nothing else, for reading variations.
QByteArray minimalAccount(const QByteArray &extra = {})
{
    // The extra bytes go in just before the closing brace, so they must begin with a comma, for
    // example R"(,"vurAccountID":12)".
    return R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","label":"Běžný","usesDefaultLabel":false,)"
           R"("createdAt":0,"sortOrder":3)" + extra + "}";
}

// The default tail supplies the required migration flag. A caller passing its own tail replaces
// it, so it must include the flag again or the document is invalid. documentWith("") gives
// {"accounts":[],"legacyMigrationFinished":false}.
QByteArray documentWith(const QByteArray &accounts, const QByteArray &tail = R"(,"legacyMigrationFinished":false)")
{
    return R"({"accounts":[)" + accounts + "]" + tail + "}";
}

// Masking with 07777 keeps only the permission bits, so a private file compares equal to 0600. A
// failed stat returns -1, which matches none of the expected modes.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace

class AccountsFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheDocumentByteForByte()
    {
        LocalVurAccount account;
        account.id = idA;
        // The slash and quote test escaping: the expected bytes write / as \/ and " as \".
        account.label = QStringLiteral("Běžný/\"účet\"");
        account.usesDefaultLabel = false;
        account.tokenFingerprint = fingerprint;
        account.createdAt = Instant(757382400.25);
        account.sortOrder = 0;

        // The label and usesDefaultLabel are left at their constructor defaults, which is why the
        // expected bytes show "Vur účet" and true for this account.
        LocalVurAccount bound;
        bound.id = idB;
        bound.vurAccountID = QStringLiteral("2001234567");
        bound.bankID = QStringLiteral("6100");
        bound.currency = QStringLiteral("CZK");
        bound.accountKey = QStringLiteral("ab").repeated(32);
        // Negative and fractional instants must be written as plain JSON numbers exactly as given:
        // -1.5 and 0.1.
        bound.createdAt = Instant(-1.5);
        bound.sortOrder = 7;
        bound.lastSuccessAt = Instant(0.1);
        bound.backupSourceID = idA;

        VurAccountRegistryDocument document;
        document.accounts = {account, bound};
        document.activeAccountID = idB;
        document.legacyMigrationFinished = true;

        // Plain literal here: the quote escapes would confuse moc inside a raw string.
        const QByteArray label = "\"label\":\"Běžný\\/\\\"účet\\\"\",";
        // Key order is fixed: id, label, usesDefaultLabel, then the optional account fields,
        // createdAt, sortOrder, lastSuccessAt, backupSourceID. Optionals that were never set, such
        // as legacyOwnerID here, are left out entirely.
        const QByteArray expected =
            R"({"accounts":[)"
            R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",)" + label + R"("usesDefaultLabel":false,)"
            R"("tokenFingerprint":"4f82c64fc6238ae79dbe3f26ef16882ba94d6238d0af6f81dac08fa9b5046a47",)"
            R"("createdAt":757382400.25,"sortOrder":0},)"
            R"({"id":"F0E1D2C3-B4A5-4968-8776-655443322110","label":"Vur účet","usesDefaultLabel":true,)"
            R"("vurAccountID":"2001234567","bankID":"6100","currency":"CZK",)"
            R"("accountKey":"abababababababababababababababababababababababababababababababab",)"
            R"("createdAt":-1.5,"sortOrder":7,"lastSuccessAt":0.1,)"
            R"("backupSourceID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"}],)"
            R"("activeAccountID":"F0E1D2C3-B4A5-4968-8776-655443322110","legacyMigrationFinished":true})";
        QCOMPARE(document.encoded(), expected);
        // Decoding the same bytes must give an equal document, so the round trip loses nothing.
        QCOMPARE(VurAccountRegistryDocument::decode(expected), document);
    }

    void writesTheEmptyDocument()
    {
        // Even an empty document writes the accounts array and the required migration flag, while
        // unset ids are left out.
        QCOMPARE(VurAccountRegistryDocument().encoded(), QByteArray(R"({"accounts":[],"legacyMigrationFinished":false})"));
    }

    // All three rows must decode to the same single account. Explicit nulls read as absent,
    // unknown keys such as "theme" and "colour" are ignored, and key order and the letter case of
    // the id do not matter.
    void readsOptionalKeysAsAbsent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("keys missing") << documentWith(minimalAccount());
        QTest::newRow("nulls") << documentWith(minimalAccount(
            R"(,"vurAccountID":null,"bankID":null,"currency":null,"accountKey":null,"tokenFingerprint":null,)"
            R"("lastSuccessAt":null,"backupSourceID":null)"),
            R"(,"activeAccountID":null,"legacyOwnerID":null,"legacyMigrationFinished":false)");
        QTest::newRow("unknown keys, other order") << QByteArray(
            R"({"legacyMigrationFinished":false,"theme":"dark","accounts":[)"
            R"({"sortOrder":3,"createdAt":0,"usesDefaultLabel":false,"label":"Běžný",)"
            R"("id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","colour":1}]})");
    }
    void readsOptionalKeysAsAbsent()
    {
        QFETCH(QByteArray, bytes);
        const auto document = VurAccountRegistryDocument::decode(bytes);
        QVERIFY(document);
        QCOMPARE(document->accounts.size(), 1);
        const LocalVurAccount &a = document->accounts.first();
        QCOMPARE(a.id, idA);
        QCOMPARE(a.label, QStringLiteral("Běžný"));
        QCOMPARE(a.createdAt, Instant(0));
        QCOMPARE(a.sortOrder, 3);
        QVERIFY(!a.vurAccountID && !a.bankID && !a.currency && !a.accountKey && !a.tokenFingerprint);
        QVERIFY(!a.lastSuccessAt && !a.backupSourceID);
        QVERIFY(!document->activeAccountID && !document->legacyOwnerID);
        // Written again, the absent values stay out rather than becoming null.
        QCOMPARE(document->encoded(), documentWith(minimalAccount()));
    }

    // Every row must make decode return an empty optional. The cases are broken JSON, a top level
    // that is not an object, required keys missing or null, wrong value types, and ids that are
    // not bare 36-character hyphenated UUIDs.
    void refusesMalformedDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray(R"({"accounts":[)");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no accounts") << QByteArray(R"({"legacyMigrationFinished":true})");
        QTest::newRow("no migration flag") << QByteArray(R"({"accounts":[]})");
        QTest::newRow("migration flag null") << QByteArray(R"({"accounts":[],"legacyMigrationFinished":null})");
        QTest::newRow("bad active id") << documentWith({}, R"(,"activeAccountID":"42","legacyMigrationFinished":true)");
        QTest::newRow("braced id") << documentWith({}, R"(,"legacyOwnerID":"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}","legacyMigrationFinished":true)");
        QTest::newRow("account not object") << documentWith("1");
        // Removes one required key per row by cutting from "key": through the next comma.
        // sortOrder is last and has no comma after it, so the cut stops at the closing brace. That
        // leaves ...,"createdAt":0,}, which the ",}" replacement tidies to ...,"createdAt":0}.
        for (const char *key : {"id", "label", "usesDefaultLabel", "createdAt", "sortOrder"}) {
            QByteArray account = minimalAccount();
            const QByteArray needle = QByteArray("\"") + key + "\":";
            const qsizetype start = account.indexOf(needle);
            qsizetype end = account.indexOf(',', start);
            if (end < 0)
                end = account.size() - 1;
            else
                ++end;
            account.remove(start, end - start);
            if (account.endsWith(",}"))
                account.replace(",}", "}");
            QTest::addRow("without %s", key) << documentWith(account);
        }
        // A date string is refused: createdAt must be a number.
        QTest::newRow("ISO date") << documentWith(R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","label":"x",)"
                                                  R"("usesDefaultLabel":true,"createdAt":"2024-01-01T00:00:00Z","sortOrder":0})");
        // sortOrder must be a whole number, so 1.5 is refused rather than truncated.
        QTest::newRow("fractional sortOrder") << documentWith(R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","label":"x",)"
                                                              R"("usesDefaultLabel":true,"createdAt":0,"sortOrder":1.5})");
        QTest::newRow("label number") << documentWith(R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","label":5,)"
                                                      R"("usesDefaultLabel":true,"createdAt":0,"sortOrder":0})");
        QTest::newRow("bool as text") << documentWith(R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","label":"x",)"
                                                      R"("usesDefaultLabel":"true","createdAt":0,"sortOrder":0})");
        QTest::newRow("optional of wrong type") << documentWith(minimalAccount(R"(,"vurAccountID":12)"));
        // This id has only 31 hex digits.
        QTest::newRow("short uuid") << documentWith(R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4","label":"x",)"
                                                    R"("usesDefaultLabel":true,"createdAt":0,"sortOrder":0})");
    }
    void refusesMalformedDocuments()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!VurAccountRegistryDocument::decode(bytes));
    }

    // Every default-constructed account must draw its own random UUID and take its creation time
    // from the system clock.
    void aNewAccountHasItsOwnIdAndCreationTime()
    {
        const Instant before = systemClock().now();
        const LocalVurAccount a;
        const LocalVurAccount b;
        const Instant after = systemClock().now();
        QVERIFY(!a.id.isNull());
        QCOMPARE(a.id.version(), QUuid::Random);
        QVERIFY(a.id != b.id);
        // The creation time must fall between the two clock readings taken around the
        // constructors.
        QVERIFY(before <= a.createdAt && a.createdAt <= after);
        QCOMPARE(a.label, QStringLiteral("Vur účet"));
        QVERIFY(a.usesDefaultLabel);
        QCOMPARE(a.sortOrder, 0);
        QVERIFY(!a.vurAccountID && !a.bankID && !a.currency && !a.accountKey && !a.tokenFingerprint);
        QVERIFY(!a.lastSuccessAt && !a.backupSourceID);
    }

    // The summary is "••", the last four characters of the account number, " · " and the currency.
    // Shorter numbers are shown whole. Without an account number, the waiting sentence is shown
    // whatever the currency.
    void shortInfo_data()
    {
        QTest::addColumn<QString>("accountID");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bound") << "2001233456" << "CZK" << QStringLiteral("••3456 · CZK");
        QTest::newRow("short number") << "123" << "EUR" << QStringLiteral("••123 · EUR");
        QTest::newRow("no currency") << "2001233456" << QString() << QStringLiteral("••3456 · ");
        QTest::newRow("unbound") << QString() << "CZK" << QStringLiteral("Čeká na první sync");
        // Seven UTF-16 units but five visible characters. The expected tail "2é åx" keeps four
        // grapheme clusters, not four code units, so combining marks stay with their letters.
        QTest::newRow("combined characters") << QStringLiteral("12e\u0301a\u030Ax") << "CZK"
                                             << QStringLiteral("••2e\u0301a\u030Ax · CZK");
    }
    void shortInfo()
    {
        QFETCH(QString, accountID);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        LocalVurAccount account;
        // A null QString in the data means the optional stays unset; an empty but set value is
        // never tried here.
        if (!accountID.isNull())
            account.vurAccountID = accountID;
        if (!currency.isNull())
            account.currency = currency;
        QCOMPARE(account.shortInfo(), expected);
    }

    // Each sentence is compared literally. duplicateToken puts the given label inside Czech
    // quotation marks.
    void accountErrorSentences()
    {
        QCOMPARE(VurAccountError::duplicateToken(QStringLiteral("Běžný")).message(),
                 QStringLiteral("Tenhle token už máš u účtu „Běžný“."));
        QCOMPARE(VurAccountError::registryUnavailable().message(),
                 QStringLiteral("Registr účtů teď není dostupný. Zkus Zorvik znovu otevřít; uložená data jsme "
                                "nenahrazovali."));
        QCOMPARE(VurAccountError::missingAccount().message(),
                 QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení."));
        QCOMPARE(VurAccountError::invalidLabel().message(),
                 QStringLiteral("Pojmenuj účet nejvýše 60 znaky. Token sem nepatří."));
        QCOMPARE(VurAccountError::duplicateBankAccount().message(),
                 QStringLiteral("Tenhle Vur účet už máš v seznamu. Vyber jeho původní položku."));
        QCOMPARE(VurAccountError::differentBankAccount().message(),
                 QStringLiteral("Token patří k jinému Vur účtu. Přidej ho jako nový účet v Nastavení."));
        QCOMPARE(VurAccountError::migrationFailed().message(),
                 QStringLiteral("Přesun tokenu do účtu se nepodařilo ověřit. Původní položka zůstává v Klíčence; "
                                "zkus Zorvik znovu otevřít."));
    }

    // Scope text is the UUID in uppercase with hyphens and no braces. Parsing accepts lowercase
    // but refuses a non-hex character or missing hyphens.
    void scopeTextIsUpperCase()
    {
        QCOMPARE(accountScope(idA), QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
        QCOMPARE(accountUuidFromText(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"), std::optional<QUuid>(idA));
        QVERIFY(!accountUuidFromText(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g"));
        QVERIFY(!accountUuidFromText(u"0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d"));
    }

    // Before any save, load returns nullopt rather than empty bytes. Save creates the missing
    // parent folders with mode 0700 and the file with 0600, and a second save replaces the first.
    void fileStorageWritesPrivately()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/data/ZorvikAccounts/accounts.json");
        FileAccountRegistryStorage storage(path);
        QCOMPARE(storage.load(), std::nullopt);

        storage.save("first");
        storage.save("second");
        QCOMPARE(storage.load(), std::optional<QByteArray>("second"));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(dir.path() + QStringLiteral("/data/ZorvikAccounts")), 0700);
        QCOMPARE(modeOf(dir.path() + QStringLiteral("/data")), 0700);
        // Only the document itself is left behind, no temporary files.
        QCOMPARE(QDir(dir.path() + QStringLiteral("/data/ZorvikAccounts")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("accounts.json")});
    }

    // Both failures must throw AccountRegistryStorageError. In the first, a plain file takes the
    // folder's name, so the folder cannot be created. In the second, a directory sits where the
    // file should be, and load throws instead of returning nullopt.
    void fileStorageReportsFailures()
    {
        QTemporaryDir dir;
        QFile blocker(dir.path() + QStringLiteral("/ZorvikAccounts"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileAccountRegistryStorage blocked(dir.path() + QStringLiteral("/ZorvikAccounts/accounts.json"));
        QVERIFY_THROWS_EXCEPTION(AccountRegistryStorageError, blocked.save("x"));

        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder/accounts.json")));
        FileAccountRegistryStorage notAFile(dir.path() + QStringLiteral("/folder/accounts.json"));
        QVERIFY_THROWS_EXCEPTION(AccountRegistryStorageError, notAFile.load());
    }

    void defaultLocationIsInTheDataFolder()
    {
        QTemporaryDir dir;
        // The override is global and outlives this function, so it is cleared before the temporary
        // folder is removed.
        AppFolders::setDataRootOverride(dir.path());
        QCOMPARE(FileAccountRegistryStorage().path(), dir.path() + QStringLiteral("/ZorvikAccounts/accounts.json"));
        AppFolders::setDataRootOverride({});
    }
};

QTEST_GUILESS_MAIN(AccountsFileTest)
#include "tst_accounts_file.moc"
