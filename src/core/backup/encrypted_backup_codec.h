#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace zorvik {

// The password-protected file of an encrypted backup: the backup's JSON sealed with
// AES-256-GCM under a key derived by PBKDF2-HMAC-SHA256 from the password. No state;
// encrypt() and decrypt() derive a key each (a fraction of a second), so callers run
// them off the main thread.
class EncryptedBackupCodec {
public:
    EncryptedBackupCodec() = delete;

    static inline const QString formatName = QStringLiteral("ZorvikEncryptedBackup");
    static constexpr int formatVersion = 1;
    static constexpr int rounds = 600'000;
    static constexpr int saltLength = 16;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;
    static constexpr int keyLength = 32;
    static constexpr qint64 maximumPlaintext = 104'857'600;
    static constexpr qint64 maximumFile = 167'772'160;
    static constexpr qint64 minimumSealed = nonceLength + tagLength;
    static constexpr qint64 maximumSealed = maximumPlaintext + minimumSealed;
    static constexpr int minimumPasswordLength = 12;  // user-perceived characters
    static constexpr int maximumPasswordBytes = 1024; // UTF-8

    // The stored record: one compact JSON object with sorted keys, bytes as Base64.
    struct Envelope {
        QString format = formatName;
        qint64 version = formatVersion;
        qint64 rounds = EncryptedBackupCodec::rounds;
        QByteArray salt;
        QByteArray sealed; // nonce, ciphertext, tag

        QByteArray encoded() const;
        // The checks of opening that need no password: every key with its type, Base64
        // that writes back to the same text, the fixed format, version and rounds, and
        // the lengths of salt and sealed part. Nothing when one fails.
        static std::optional<Envelope> read(QByteArrayView bytes);

        friend bool operator==(const Envelope &, const Envelope &) = default;
    };

    // Throws AutomaticBackupError::password, BackupError::tooLarge or
    // AutomaticBackupError::encryption.
    static QByteArray encrypt(const QByteArray &plaintext, const QString &password);
    // Throws BackupError::tooLarge for a file over 160 MiB (unread), else
    // AutomaticBackupError::unlock for every other failure.
    static QByteArray decrypt(QByteArrayView file, const QString &password);
    // At least 12 characters, at most 1 024 bytes of UTF-8, no Cc or Cf; used as typed.
    static bool validPassword(const QString &password);
    // A JSON object whose "format" is this envelope's; the rest of the text is only
    // scanned, so a large plain backup is never built into a tree. Never throws.
    static bool isEncrypted(QByteArrayView bytes);

private:
    static QByteArray associatedData(const QByteArray &salt);
};

} // namespace zorvik
