/*
 * Seals a backup's bytes into a password-protected JSON envelope and opens it again. encrypt draws
 * a random salt and nonce and derives a key with PBKDF2-HMAC-SHA256. It then seals with
 * AES-256-GCM, authenticating a fixed scheme prefix plus the salt; the sealed field holds the
 * nonce, ciphertext and tag in that order. decrypt streams the envelope through EnvelopeReader,
 * which decodes Base64 strictly, checks every parameter against the constants, then reverses the
 * sealing. Key and password bytes are cleansed on every exit.
 */
#include "core/backup/encrypted_backup_codec.h"

#include "core/backup/automatic_backup_error.h"
#include "core/backup/backup_error.h"
#include "foundation/json/json_event_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/text_rules.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace zorvik {

namespace {

// Associated data together with the salt: a file whose prefix or salt differs from what was sealed
// fails the GCM tag check.
const QByteArray associatedPrefix = QByteArrayLiteral("ZorvikEncryptedBackup|1|PBKDF2-HMAC-SHA256|600000|AES-256-GCM|");

using Kind = AutomaticBackupError::Kind;

// Key material and the password's bytes are wiped before their memory is released.
template <size_t N>
struct WipedBytes {
    std::array<unsigned char, N> bytes{};
    ~WipedBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    unsigned char *data() { return bytes.data(); }
};

// Cleanses the bytes in place and then empties the array; an empty array is only cleared.
void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

using Key = WipedBytes<EncryptedBackupCodec::keyLength>;

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes; false when the primitive fails.
bool derive(const QString &password, const QByteArray &salt, Key &key)
{
    // The password's UTF-8 bytes, cleansed right after the derivation whether or not it succeeded.
    QByteArray secret = password.toUtf8();
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                                     EncryptedBackupCodec::rounds, EVP_sha256(), EncryptedBackupCodec::keyLength,
                                     key.data());
    wipe(secret);
    return ok == 1;
}

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// Maps a character of the standard alphabet to its value 0 to 63, and anything else, '=' included,
// to -1.
int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Standard Base64 in its one spelling: the alphabet only, padded to whole groups, and
// the bits the padding leaves over all zero (else another text would give the same
// bytes). OpenSSL decodes and refuses foreign characters inside; it would trim white
// space and padding at the ends, so those are checked here. Qt's decoder takes seconds
// for the largest files.
std::optional<QByteArray> strictBase64(std::string_view text)
{
    // The length must be whole 4-character groups and fit OpenSSL's int length.
    if (text.size() % 4 != 0 || text.size() > size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    // An empty text is the one spelling of zero bytes.
    if (text.empty())
        return QByteArray();
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    const size_t digits = text.size() - padding;
    // Refuses an all-padding text, a first or last digit outside the alphabet (which OpenSSL would
    // trim as white space), and any '=' before the end.
    if (digits == 0 || base64Digit(text.front()) < 0 || base64Digit(text[digits - 1]) < 0
        || std::memchr(text.data(), '=', digits) != nullptr)
        return std::nullopt;
    // Padding leaves the last digit's low bits unused: two with one '=', four with "==". "QQ==" (Q
    // is 16) passes, while "QR==" (R is 17) would give the same byte and is refused.
    if (padding > 0 && (base64Digit(text[digits - 1]) & (padding == 1 ? 0x3 : 0xF)) != 0)
        return std::nullopt;
    // Three bytes per group, padding included: "QQ==" decodes to three bytes and is then cut to
    // one.
    QByteArray decoded(qsizetype(text.size() / 4 * 3), Qt::Uninitialized);
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(decoded.data()),
                                       reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
    // A character outside the alphabet makes the decoder fail, and a length other than three bytes
    // per group is refused too.
    if (length < 0 || qsizetype(length) != decoded.size())
        return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    decoded.truncate(length - qsizetype(padding));
    return decoded;
}

QString base64(const QByteArray &bytes)
{
    // Four characters per started group of three bytes, plus the NUL that EVP_EncodeBlock writes:
    // a 16-byte input gets 25 bytes, of which 24 are kept.
    QByteArray text(4 * ((bytes.size() + 2) / 3) + 1, Qt::Uninitialized);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()),
                                        reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    text.truncate(written);
    return QString::fromLatin1(text);
}

// The five keys of an envelope's top level, read from the event stream: the sealed
// part is most of a large file and never becomes a tree or UTF-16. With `onlyFormat`
// every other key is ignored, whatever it holds.
class EnvelopeReader final : public JsonEventHandler {
public:
    // With onlyFormat, only the format key is tracked, so isEncrypted recognises an envelope
    // whatever its other fields hold.
    explicit EnvelopeReader(bool onlyFormat = false) : m_onlyFormat(onlyFormat) {}

    std::optional<QString> format;
    std::optional<qint64> version, rounds;
    std::optional<QByteArray> salt, sealed; // decoded

    bool null() override { return other(); }
    bool boolean(bool) override { return other(); }
    // A number under version or rounds at the top level must fit a 64-bit integer or the whole
    // read fails; elsewhere it only passes the pending-key check.
    bool number(std::string_view literal) override
    {
        if (m_depth == 1 && (m_key == Key::version || m_key == Key::rounds)) {
            const auto value = JsonValue::number(literal).toInt64();
            if (!value)
                return false;
            (m_key == Key::version ? version : rounds) = *value;
            // Clearing the pending key ties this value to its key alone; the next top-level value
            // belongs to whatever key comes next.
            m_key = Key::none;
            return true;
        }
        return other();
    }
    bool string(std::string_view utf8) override
    {
        // A string under format, salt or sealed is stored, under version or rounds it refuses the
        // file, and anywhere else it is ignored.
        if (m_depth == 1 && m_key != Key::none) {
            switch (m_key) {
            case Key::format: format = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); break;
            // Decoded straight from the reader's text: the sealed part is most of the file.
            case Key::salt: salt = strictBase64(utf8); break;
            case Key::sealed: sealed = strictBase64(utf8); break;
            default: return false;
            }
            // Base64 that strictBase64 rejects refuses the whole file.
            if ((m_key == Key::salt && !salt) || (m_key == Key::sealed && !sealed))
                return false;
            m_key = Key::none;
            return true;
        }
        return true;
    }
    bool key(std::string_view utf8) override
    {
        // Keys of nested objects are ignored; only the top level names envelope fields.
        if (m_depth != 1)
            return true;
        static constexpr std::pair<std::string_view, Key> known[] = {
            {"format", Key::format}, {"version", Key::version}, {"rounds", Key::rounds},
            {"salt", Key::salt},     {"sealed", Key::sealed}};
        // An unknown key leaves no pending key, so its value, of any type, passes through.
        m_key = Key::none;
        for (const auto &[name, key] : known) {
            if (utf8 == name && (!m_onlyFormat || key == Key::format)) {
                // The same key twice has no one meaning.
                if (m_seen & (1u << unsigned(key)))
                    return false;
                // Each Key value from 1 to 5 owns one bit of m_seen.
                m_seen |= 1u << unsigned(key);
                m_key = key;
            }
        }
        return true;
    }
    bool startObject() override
    {
        // Opening a container refuses the file when a known top-level key is waiting for a scalar.
        if (!other())
            return false;
        // Only the outermost value counts as the envelope's object; a top-level array never sets
        // this, so complete and hasFormat stay false.
        if (m_depth == 0)
            m_topIsObject = true;
        ++m_depth;
        return true;
    }
    bool endObject() override
    {
        --m_depth;
        return true;
    }
    bool startArray() override
    {
        if (!other())
            return false;
        ++m_depth;
        return true;
    }
    bool endArray() override
    {
        --m_depth;
        return true;
    }
    bool complete() const { return m_topIsObject && format && version && rounds && salt && sealed; }
    bool hasFormat() const { return m_topIsObject && format; }

private:
    enum class Key : unsigned { none, format, version, rounds, salt, sealed };

    // A value of another type under one of the five keys refuses the file.
    bool other() { return !(m_depth == 1 && m_key != Key::none); }

    bool m_onlyFormat;
    int m_depth = 0;
    bool m_topIsObject = false;
    unsigned m_seen = 0;
    Key m_key = Key::none;
};

} // namespace

// Keys are written sorted, so equal envelopes encode to equal bytes; salt and sealed go out as
// standard Base64.
QByteArray EncryptedBackupCodec::Envelope::encoded() const
{
    JsonObject o;
    o.insert(QStringLiteral("format"), format);
    o.insert(QStringLiteral("rounds"), JsonValue::fromInt(rounds));
    o.insert(QStringLiteral("salt"), base64(salt));
    o.insert(QStringLiteral("sealed"), base64(sealed));
    o.insert(QStringLiteral("version"), JsonValue::fromInt(version));
    JsonWriteOptions options;
    options.sortedKeys = true;
    return writeJson(o, options);
}

// Requires the format name, version and rounds to equal the constants, and the salt and sealed
// sizes to lie within bounds; any miss gives nullopt. Only salt and sealed are copied out; the
// other fields keep the Envelope's defaults.
std::optional<EncryptedBackupCodec::Envelope> EncryptedBackupCodec::Envelope::read(QByteArrayView bytes)
{
    EnvelopeReader reader;
    if (!readJsonEvents(bytes, reader) || !reader.complete())
        return std::nullopt;
    if (*reader.format != formatName || *reader.version != formatVersion || *reader.rounds != EncryptedBackupCodec::rounds)
        return std::nullopt;
    if (reader.salt->size() != saltLength || reader.sealed->size() < minimumSealed
        || reader.sealed->size() > maximumSealed)
        return std::nullopt;
    Envelope envelope;
    envelope.salt = std::move(*reader.salt);
    envelope.sealed = std::move(*reader.sealed);
    return envelope;
}

bool EncryptedBackupCodec::validPassword(const QString &password)
{
    // The cap is counted in UTF-8 bytes, but the minimum is counted in graphemes, so a password of
    // combined characters is measured as it is seen.
    return password.toUtf8().size() <= maximumPasswordBytes && !containsControlCharacter(password)
           && graphemeCount(password) >= minimumPasswordLength;
}

bool EncryptedBackupCodec::isEncrypted(QByteArrayView bytes)
{
    EnvelopeReader reader(true);
    // Unlike read, this accepts an envelope whose other fields are broken; decrypt then reports
    // such a file as an unlock failure.
    return readJsonEvents(bytes, reader) && reader.hasFormat() && *reader.format == formatName;
}

QByteArray EncryptedBackupCodec::associatedData(const QByteArray &salt)
{
    return associatedPrefix + salt;
}

QByteArray EncryptedBackupCodec::encrypt(const QByteArray &plaintext, const QString &password)
{
    // Both checks run before any randomness or key derivation.
    if (!validPassword(password))
        throw AutomaticBackupError(Kind::password);
    if (plaintext.size() > maximumPlaintext)
        throw BackupError(BackupError::Kind::tooLarge);

    Envelope envelope;
    envelope.salt.resize(saltLength);
    // One buffer holds the nonce, then the ciphertext, then the tag; a 10-byte plaintext makes it
    // minimumSealed + 10 bytes long.
    QByteArray sealed(minimumSealed + plaintext.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    if (RAND_bytes(reinterpret_cast<unsigned char *>(envelope.salt.data()), saltLength) != 1
        || RAND_bytes(nonce, nonceLength) != 1)
        throw AutomaticBackupError(Kind::encryption);
    Key key;
    if (!derive(password, envelope.salt, key))
        throw AutomaticBackupError(Kind::encryption);

    const QByteArray aad = associatedData(envelope.salt);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    unsigned char *out = nonce + nonceLength;
    int length = 0;
    int finalLength = 0;
    // The associated data goes in with a null output. After that step, length holds the associated
    // data's count, so an empty plaintext skips the data update and finalises at offset 0. The
    // lengths must add up to the plaintext's size before the tag is fetched into the last
    // tagLength bytes.
    const bool sealedOk =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1
        && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytesOf(aad), int(aad.size())) == 1
        && (plaintext.isEmpty()
            || EVP_EncryptUpdate(ctx.get(), out, &length, bytesOf(plaintext), int(plaintext.size())) == 1)
        && EVP_EncryptFinal_ex(ctx.get(), out + (plaintext.isEmpty() ? 0 : length), &finalLength) == 1
        && (plaintext.isEmpty() ? 0 : length) + finalLength == plaintext.size()
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLength, out + plaintext.size()) == 1;
    if (!sealedOk)
        throw AutomaticBackupError(Kind::encryption);
    envelope.sealed = std::move(sealed);
    return envelope.encoded();
}

QByteArray EncryptedBackupCodec::decrypt(QByteArrayView file, const QString &password)
{
    // The size check comes before parsing, so an oversized file is refused as tooLarge before any
    // JSON is read.
    if (file.size() > maximumFile)
        throw BackupError(BackupError::Kind::tooLarge);
    const auto envelope = Envelope::read(file);
    // A malformed envelope and an unusable password give the same unlock error.
    if (!envelope || !validPassword(password))
        throw AutomaticBackupError(Kind::unlock);

    const QByteArray &sealed = envelope->sealed;
    // Envelope::read has ensured that sealed holds at least minimumSealed bytes, so textLength is
    // never negative.
    const qsizetype textLength = sealed.size() - minimumSealed;
    const unsigned char *nonce = bytesOf(sealed);
    const unsigned char *ciphertext = nonce + nonceLength;
    // The tag is only read, but OpenSSL's interface takes it as writable.
    std::array<unsigned char, tagLength> tag{};
    // The tag is the last tagLength bytes, right after the ciphertext.
    std::copy_n(ciphertext + textLength, tagLength, tag.begin());

    Key key;
    if (!derive(password, envelope->salt, key))
        throw AutomaticBackupError(Kind::unlock);
    const QByteArray aad = associatedData(envelope->salt);
    QByteArray plaintext(textLength, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plaintext.data());
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // Sealing in reverse: the expected tag is set before the final call, which fails when the
    // password, salt, prefix or any sealed byte differs.
    const bool opened =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1
        && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytesOf(aad), int(aad.size())) == 1
        && (textLength == 0 || EVP_DecryptUpdate(ctx.get(), out, &length, ciphertext, int(textLength)) == 1)
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), out + (textLength == 0 ? 0 : length), &finalLength) == 1
        && (textLength == 0 ? 0 : length) + finalLength == textLength;
    if (!opened) {
        // What failed to authenticate is never handed out, nor left in freed memory.
        wipe(plaintext);
        throw AutomaticBackupError(Kind::unlock);
    }
    return plaintext;
}

} // namespace zorvik
