/*
 * Checks EncryptedBackupCodec, which seals backup bytes under a password into a JSON envelope and
 * opens them again. It also checks the messages of AutomaticBackupError. initTestCase makes one
 * real encryption, and the table-driven cases share it: withEdit parses a copy, applies one edit,
 * rewrites it with sorted keys, and the test expects decrypt to refuse the result. The thrown
 * helper turns a failure into the name the exception reports, so each expectation is a plain
 * string comparison. Fixture files come from the folder named by ZORVIK_TEST_FIXTURES and pin the
 * format against an envelope written elsewhere.
 */
#include "core/backup/automatic_backup_error.h"
#include "core/backup/backup_error.h"
#include "core/backup/encrypted_backup_codec.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <QFile>
#include <QTest>
#include <functional>

using namespace zorvik;
using Codec = EncryptedBackupCodec;
using Edit = std::function<void(JsonObject &)>;

namespace {

// Used for every encryption and as the expected password; it holds non-ASCII letters, digits,
// spaces and a dash, so the codec works on multi-byte UTF-8 text.
const QString envelopePassword = QStringLiteral("Zelený kůň 2026 – heslo");

QByteArray fixture(const QString &name)
{
    // The path is the fixture root from the environment, then backup/, then the name; when the
    // variable is unset the root is empty and the path starts at /backup/.
    QFile file(qEnvironmentVariable("ZORVIK_TEST_FIXTURES") + QStringLiteral("/backup/") + name);
    // A missing fixture stops the whole run through qFatal rather than failing one test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The name of what `body` throws ("AutomaticBackupError.unlock"), empty when it returns.
QByteArray thrown(const std::function<void()> &body)
{
    // Only the two backup error types are caught; any other exception leaves the test function and
    // fails it.
    try {
        body();
    } catch (const AutomaticBackupError &e) {
        return e.what();
    } catch (const BackupError &e) {
        return e.what();
    }
    // Reached only when body returned normally; the empty array never equals any expected error
    // name.
    return {};
}

QByteArray withEdit(const QByteArray &file, const Edit &edit)
{
    // Callers pass m_file, which the codec wrote, so it parses to an object.
    JsonObject object = parseJson(file)->toObject();
    edit(object);
    JsonWriteOptions options;
    // Sorting puts keys in the order the codec itself writes, as roundTrips checks from format and
    // rounds through to version, so each row differs from a real envelope only by its edit.
    options.sortedKeys = true;
    return writeJson(object, options);
}

// Changes one byte of a Base64 field's bytes.
Edit flipByte(const QString &key, qsizetype index)
{
    // Key and index are captured by value, so the returned Edit stays usable after this call, as a
    // table row needs.
    return [=](JsonObject &o) {
        QByteArray bytes = QByteArray::fromBase64(o.string(key)->toLatin1());
        // XOR with 1 flips the lowest bit of the chosen byte; index must lie inside the decoded
        // bytes.
        bytes[index] = char(bytes[index] ^ 0x01);
        o.insert(key, QString::fromLatin1(bytes.toBase64()));
    };
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the table that its namesake without
// the suffix runs once per row, reading the columns with QFETCH.
class BackupEnvelopeTest : public QObject {
    Q_OBJECT

    QByteArray m_plaintext = QByteArrayLiteral("{\"format\":\"ZorvikBackup\",\"accounts\":[]}");
    QByteArray m_file; // one real encryption, shared by the tables

private Q_SLOTS:
    void initTestCase();
    void independentWriterOpens();
    void roundTrips();
    void emptyPlaintext();
    void passwordRule_data();
    void passwordRule();
    void encryptRefuses();
    void decryptRefuses_data();
    void decryptRefuses();
    void sizeLimitOfDecrypt();
    void recognition_data();
    void recognition();
    void sentences();
};

// Runs once before all tests, so every row of decryptRefuses edits a copy of this one envelope.
void BackupEnvelopeTest::initTestCase()
{
    m_file = Codec::encrypt(m_plaintext, envelopePassword);
}

void BackupEnvelopeTest::independentWriterOpens()
{
    // An envelope made by another writer, paired with the plaintext it must open to.
    const QByteArray file = fixture(QStringLiteral("envelope.zorvikbackup"));
    QCOMPARE(Codec::decrypt(file, envelopePassword), fixture(QStringLiteral("envelope-plaintext.json")));
    QVERIFY(Codec::isEncrypted(file));
    // Our writer spells the same envelope byte for byte.
    const auto envelope = Codec::Envelope::read(file);
    QVERIFY(envelope);
    // encoded() must give back the file exactly, which pins key order, spacing and Base64 spelling
    // to the fixture's.
    QCOMPARE(envelope->encoded(), file);
}

void BackupEnvelopeTest::roundTrips()
{
    // A second encryption of the same plaintext and password differs from the first because each
    // gets its own salt, as checked below; both still open to the same bytes.
    const QByteArray again = Codec::encrypt(m_plaintext, envelopePassword);
    QVERIFY(again != m_file);
    QCOMPARE(Codec::decrypt(m_file, envelopePassword), m_plaintext);
    QCOMPARE(Codec::decrypt(again, envelopePassword), m_plaintext);

    const auto envelope = Codec::Envelope::read(m_file);
    QVERIFY(envelope);
    QCOMPARE(envelope->salt.size(), 16);
    // Sealed holds the plaintext length plus a fixed 28 bytes: the 39-byte plaintext here gives
    // 67, and emptyPlaintext shows the 28 alone.
    QCOMPARE(envelope->sealed.size(), m_plaintext.size() + 28);
    QVERIFY(envelope->salt != Codec::Envelope::read(again)->salt);
    // Compact, sorted, the salt in 24 characters.
    QVERIFY(m_file.startsWith("{\"format\":\"ZorvikEncryptedBackup\",\"rounds\":600000,\"salt\":\""));
    QVERIFY(m_file.endsWith(",\"version\":1}"));
    // 16 salt bytes are 128 bits; Base64 spends 22 digits on them plus two '=' of padding, giving
    // 24 characters.
    QCOMPARE(parseJson(m_file)->toObject().string(u"salt")->size(), 24);
}

void BackupEnvelopeTest::emptyPlaintext()
{
    // An empty plaintext is still sealed, and it opens back to an empty array rather than being
    // refused.
    const QByteArray file = Codec::encrypt(QByteArray(), envelopePassword);
    QCOMPARE(Codec::Envelope::read(file)->sealed.size(), 28);
    QCOMPARE(Codec::decrypt(file, envelopePassword), QByteArray());
}

void BackupEnvelopeTest::passwordRule_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("valid");
    // Rows sit on each side of every limit: 11 characters are refused and 12 accepted.
    QTest::newRow("11 characters") << QStringLiteral("abcdefghijk") << false;
    QTest::newRow("12 characters") << QStringLiteral("abcdefghijkl") << true;
    // 'ř' counts as one character though UTF-8 spends two bytes on it.
    QTest::newRow("12 Czech letters") << QString(12, u'ř') << true;
    // Eleven letters plus a combining acute accent are refused, so the mark does not make up the
    // twelfth character.
    QTest::newRow("11 letters and a combining mark") << QStringLiteral("abcdefghijk\u0301") << false;
    // Twelve emoji are accepted, each two UTF-16 units and four UTF-8 bytes.
    QTest::newRow("12 emoji") << QStringLiteral("\U0001F600").repeated(12) << true;
    // The byte limit is on UTF-8: 512 'ř' of two bytes each are exactly 1024 bytes and pass, and
    // one more 'a' makes 1025 and fails.
    QTest::newRow("1024 bytes") << QString(512, u'ř') << true;
    QTest::newRow("1025 bytes") << QString(512, u'ř') + u'a' << false;
    // A tab, line feed, zero-width joiner or soft hyphen each refuse the password, even with
    // enough other characters.
    QTest::newRow("tab") << QStringLiteral("abcdef\tghijkl") << false;
    QTest::newRow("line feed") << QStringLiteral("abcdefghijkl\n") << false;
    QTest::newRow("zero-width joiner in an emoji")
        << QStringLiteral("abcdefghijkl\U0001F468\u200D\U0001F469") << false;
    QTest::newRow("soft hyphen") << QStringLiteral("abcdef\u00ADghijkl") << false;
    // Two spaces at each end around ten letters make 14 characters and pass, so outer spaces count
    // and are not trimmed; decryptRefuses shows a leading space changes the password.
    QTest::newRow("spaces around") << QStringLiteral("  abcdefghij  ") << true;
}

void BackupEnvelopeTest::passwordRule()
{
    QFETCH(QString, password);
    QFETCH(bool, valid);
    QCOMPARE(Codec::validPassword(password), valid);
}

void BackupEnvelopeTest::encryptRefuses()
{
    // krátké has six characters, fewer than the twelve the rule needs.
    QCOMPARE(thrown([] { Codec::encrypt("x", QStringLiteral("krátké")); }), "AutomaticBackupError.password");
    // One byte over maximumPlaintext is refused as BackupError.tooLarge, the general backup error
    // rather than the automatic one.
    const QByteArray huge(Codec::maximumPlaintext + 1, ' ');
    QCOMPARE(thrown([&] { Codec::encrypt(huge, envelopePassword); }), "BackupError.tooLarge");
    // The password is judged first.
    QCOMPARE(thrown([&] { Codec::encrypt(huge, QStringLiteral("krátké")); }), "AutomaticBackupError.password");
}

void BackupEnvelopeTest::decryptRefuses_data()
{
    // Each row is an edit applied to a copy of m_file plus the password to open it with; every row
    // expects the same unlock error, whether the file is malformed, altered or opened with the
    // wrong password.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("password");
    const auto set = [](const QString &key, const JsonValue &value) {
        return Edit([=](JsonObject &o) { o.insert(key, value); });
    };
    const auto drop = [](const QString &key) { return Edit([=](JsonObject &o) { o.remove(key); }); };
    // Puts n 'x' bytes into the field as valid Base64, so only the decoded length is wrong.
    const auto bytes = [](const QString &key, int n) {
        return Edit([=](JsonObject &o) { o.insert(key, QString::fromLatin1(QByteArray(n, 'x').toBase64())); });
    };
    QTest::newRow("format missing") << drop(QStringLiteral("format")) << envelopePassword;
    QTest::newRow("version missing") << drop(QStringLiteral("version")) << envelopePassword;
    QTest::newRow("rounds missing") << drop(QStringLiteral("rounds")) << envelopePassword;
    QTest::newRow("salt missing") << drop(QStringLiteral("salt")) << envelopePassword;
    QTest::newRow("sealed missing") << drop(QStringLiteral("sealed")) << envelopePassword;
    // The format differs only in the case of its first letter, so the name is compared
    // case-sensitively.
    QTest::newRow("other format") << set(QStringLiteral("format"), QStringLiteral("zorvikEncryptedBackup")) << envelopePassword;
    QTest::newRow("version 2") << set(QStringLiteral("version"), JsonValue::fromInt(2)) << envelopePassword;
    // The version must be the number 1; the string "1" is refused.
    QTest::newRow("version as text") << set(QStringLiteral("version"), QStringLiteral("1")) << envelopePassword;
    // Exactly 600000 rounds are accepted; one fewer or one more is refused.
    QTest::newRow("rounds 599999") << set(QStringLiteral("rounds"), JsonValue::fromInt(599'999)) << envelopePassword;
    QTest::newRow("rounds 600001") << set(QStringLiteral("rounds"), JsonValue::fromInt(600'001)) << envelopePassword;
    // 6e5 has the value 600000 but an exponent spelling and is still refused, so rounds must be
    // written as a plain integer.
    QTest::newRow("rounds 6e5") << set(QStringLiteral("rounds"), JsonValue::number(u"6e5")) << envelopePassword;
    // The salt must decode to exactly 16 bytes.
    QTest::newRow("salt of 15") << bytes(QStringLiteral("salt"), 15) << envelopePassword;
    QTest::newRow("salt of 17") << bytes(QStringLiteral("salt"), 17) << envelopePassword;
    // 27 decoded bytes is one less than the 28 that even an empty plaintext seals to.
    QTest::newRow("sealed of 27") << bytes(QStringLiteral("sealed"), 27) << envelopePassword;
    // The final '!' is outside the Base64 alphabet.
    QTest::newRow("salt not Base64") << set(QStringLiteral("salt"), QStringLiteral("AAECAwQFBgcICQoLDA0ODw=!")) << envelopePassword;
    // These three rows replace character 8 of sealed with a space, put an '=' there, or insert a
    // line break with three more digits; each is refused, so white space and inner padding are not
    // skipped.
    QTest::newRow("space inside sealed") << Edit([](JsonObject &o) {
        QString sealed = *o.string(u"sealed");
        sealed[8] = u' ';
        o.insert(QStringLiteral("sealed"), sealed);
    }) << envelopePassword;
    QTest::newRow("padding inside sealed") << Edit([](JsonObject &o) {
        QString sealed = *o.string(u"sealed");
        sealed[8] = u'=';
        o.insert(QStringLiteral("sealed"), sealed);
    }) << envelopePassword;
    QTest::newRow("line break in sealed") << Edit([](JsonObject &o) {
        QString sealed = *o.string(u"sealed");
        sealed.insert(8, QStringLiteral("\nAAA"));
        o.insert(QStringLiteral("sealed"), sealed);
    }) << envelopePassword;
    QTest::newRow("salt without padding") << Edit([](JsonObject &o) {
        // chopped(2) drops the two '=' that end the 24-character salt, so padding is required.
        o.insert(QStringLiteral("salt"), o.string(u"salt")->chopped(2));
    }) << envelopePassword;
    // 16 bytes leave the last Base64 digit four unused bits: setting one keeps the bytes.
    QTest::newRow("salt with unused bits set") << Edit([](JsonObject &o) {
        static const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        QString salt = *o.string(u"salt");
        // Character 21 is the last digit before "=="; XOR 1 moves it to its neighbour in the
        // alphabet, changing only the lowest bit of its value.
        salt[21] = alphabet.at(alphabet.indexOf(salt.at(21)) ^ 1);
        // Confirms the decoded salt is unchanged, so the row is refused for a non-canonical
        // spelling and not for different bytes.
        QCOMPARE(QByteArray::fromBase64(salt.toLatin1()), QByteArray::fromBase64(o.string(u"salt")->toLatin1()));
        o.insert(QStringLiteral("salt"), salt);
    }) << envelopePassword;
    // With no edit only the password differs: krátké breaks the password rule, yet decrypt reports
    // unlock, unlike encrypt's password error.
    QTest::newRow("invalid password") << Edit([](JsonObject &) {}) << QStringLiteral("krátké");
    // Differs from envelopePassword only in the case of one letter.
    QTest::newRow("wrong password") << Edit([](JsonObject &) {}) << QStringLiteral("Zelený kůň 2026 – Heslo");
    QTest::newRow("password with a leading space") << Edit([](JsonObject &) {}) << u' ' + envelopePassword;
    // Flipping one bit of the salt, of the first sealed byte, of sealed byte 20 or of its last
    // byte is always detected.
    QTest::newRow("salt byte changed") << flipByte(QStringLiteral("salt"), 3) << envelopePassword;
    QTest::newRow("nonce byte changed") << flipByte(QStringLiteral("sealed"), 0) << envelopePassword;
    QTest::newRow("ciphertext byte changed") << flipByte(QStringLiteral("sealed"), 20) << envelopePassword;
    QTest::newRow("tag byte changed") << Edit([](JsonObject &o) {
        // The last index comes from the decoded length, since it depends on the plaintext size.
        const qsizetype last = QByteArray::fromBase64(o.string(u"sealed")->toLatin1()).size() - 1;
        flipByte(QStringLiteral("sealed"), last)(o);
    }) << envelopePassword;
}

void BackupEnvelopeTest::decryptRefuses()
{
    QFETCH(Edit, edit);
    QFETCH(QString, password);
    // Each row edits its own copy, so rows do not affect each other.
    const QByteArray file = withEdit(m_file, edit);
    QCOMPARE(thrown([&] { Codec::decrypt(file, password); }), "AutomaticBackupError.unlock");
}

void BackupEnvelopeTest::sizeLimitOfDecrypt()
{
    // Empty input and a JSON array are refused as unlock, not tooLarge.
    QCOMPARE(thrown([] { Codec::decrypt(QByteArray(), envelopePassword); }), "AutomaticBackupError.unlock");
    QCOMPARE(thrown([] { Codec::decrypt("[]", envelopePassword); }), "AutomaticBackupError.unlock");
    QByteArray file = m_file;
    // Pads the real envelope with trailing spaces to exactly maximumFile bytes; JSON allows the
    // white space, so it still opens.
    file.append(QByteArray(Codec::maximumFile - file.size(), ' '));
    QCOMPARE(Codec::decrypt(file, envelopePassword), m_plaintext);
    // One byte more is refused as tooLarge even though the JSON is still valid, so the limit is
    // judged on the whole file.
    file.append(' ');
    QCOMPARE(thrown([&] { Codec::decrypt(file, envelopePassword); }), "BackupError.tooLarge");
}

void BackupEnvelopeTest::recognition_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("encrypted");
    // isEncrypted needs a top-level JSON object whose own format member is the encrypted format's
    // name; each row here misses one part of that.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not JSON") << QByteArray("ZorvikEncryptedBackup") << false;
    QTest::newRow("broken after the format") << QByteArray("{\"format\":\"ZorvikEncryptedBackup\",") << false;
    QTest::newRow("array") << QByteArray("[{\"format\":\"ZorvikEncryptedBackup\"}]") << false;
    QTest::newRow("no format") << QByteArray("{\"salt\":\"\"}") << false;
    QTest::newRow("format a number") << QByteArray("{\"format\":1}") << false;
    QTest::newRow("format an object") << QByteArray("{\"format\":{\"format\":\"ZorvikEncryptedBackup\"}}") << false;
    QTest::newRow("format only inside") << QByteArray("{\"a\":{\"format\":\"ZorvikEncryptedBackup\"}}") << false;
    // A duplicated format key is not recognised, even though its first value matches.
    QTest::newRow("format twice") << QByteArray("{\"format\":\"ZorvikEncryptedBackup\",\"format\":\"x\"}") << false;
    QTest::newRow("plain backup") << QByteArray("{\"accounts\":[],\"format\":\"ZorvikBackup\",\"version\":1}") << false;
    // Other members, nesting and surrounding white space do not matter; this file lacks every
    // other field, so being recognised does not mean it opens.
    QTest::newRow("format alone") << QByteArray(" {\"x\":[1,{\"y\":null}],\"format\":\"ZorvikEncryptedBackup\"} ") << true;
}

void BackupEnvelopeTest::recognition()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, encrypted);
    QCOMPARE(Codec::isEncrypted(bytes), encrypted);
    // Recognised rows lack salt and sealed, so opening them must fail with unlock.
    if (encrypted)
        QCOMPARE(thrown([&] { Codec::decrypt(bytes, envelopePassword); }), "AutomaticBackupError.unlock");
}

void BackupEnvelopeTest::sentences()
{
    using K = AutomaticBackupError::Kind;
    // Each kind has a fixed user-facing Czech sentence; the password one states the same
    // 12-character, no-control-character, 1 024-byte rule that passwordRule tests.
    QCOMPARE(AutomaticBackupError(K::password).message(),
             QStringLiteral("Zvol heslo alespoň o 12 znacích bez řídicích znaků, nejvýše 1 024 bajtů."));
    QCOMPARE(AutomaticBackupError(K::keychain).message(),
             QStringLiteral("Heslo zálohy není dostupné v Klíčence. Odemkni ji nebo nastav zálohování znovu."));
    QCOMPARE(AutomaticBackupError(K::unlock).message(),
             QStringLiteral("Zálohu nelze odemknout. Zkontroluj heslo; soubor také může být poškozený nebo nepodporovaný."));
    QCOMPARE(AutomaticBackupError(K::index).message(),
             QStringLiteral("Seznam automatických záloh je poškozený nebo změněný. Starší soubory zůstaly zachované; zvol jinou složku."));
}

QTEST_GUILESS_MAIN(BackupEnvelopeTest)
#include "tst_backup_envelope.moc"
