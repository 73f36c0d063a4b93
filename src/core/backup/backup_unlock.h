#pragma once

#include "core/backup/backup_restore_plan.h"
#include "core/backup/encrypted_backup_input.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace zorvik {

// One encrypted backup waiting for its password: an attempt decrypts it on a worker and
// previews the plaintext back on the main thread. The password lives only in the attempt.
// Main thread only.
class BackupUnlock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(std::optional<QString> issue READ issue NOTIFY issueChanged)

public:
    static inline const QString title = QStringLiteral("Odemknout zálohu");
    static inline const QString explanation =
        QStringLiteral("Zadej heslo použité při vytvoření této zálohy. Nejdřív ukážeme náhled obnovy.");
    static inline const QString passwordTitle = QStringLiteral("Heslo zálohy");
    static inline const QString unlockTitle = QStringLiteral("Odemknout");
    static inline const QString openingTitle = QStringLiteral("Odemykám…");

    // The plaintext of the file; runs on a worker with its own copies.
    using Decrypt = std::function<QByteArray(QByteArrayView file, const QString &password)>;
    // The restore plan of a plain backup; runs on the main thread.
    using Preview = std::function<BackupRestorePlan(const QByteArray &plain)>;

    BackupUnlock(EncryptedBackupInput input, Preview preview, QObject *parent = nullptr);

    const EncryptedBackupInput &input() const { return m_input; }
    bool opening() const { return m_opening; }
    const std::optional<QString> &issue() const { return m_issue; }

    // Any typed password may be tried; the rule of passwords is the decryption's.
    static bool canUnlock(bool opening, const QString &password) { return !opening && !password.isEmpty(); }
    // The envelope's sentence, then the document's, else the one of a failed unlock.
    static QString issueSentence(const std::exception_ptr &error);

    // One attempt; nothing while one runs. Ends in `unlocked` or in `issue`. The caller
    // may drop the task: an attempt outliving this object shows nothing.
    QCoro::Task<> unlock(QString password);

    // Replaceable in tests: the decryption of the codec.
    void setDecrypt(Decrypt decrypt) { m_decrypt = std::move(decrypt); }

Q_SIGNALS:
    void openingChanged();
    void issueChanged();
    void unlocked(const zorvik::BackupRestorePlan &plan);

private:
    static QCoro::Task<> attempt(QPointer<BackupUnlock> self, Decrypt decrypt, QByteArray file, QString password);
    void setOpening(bool opening);
    void setIssue(const std::optional<QString> &issue);

    EncryptedBackupInput m_input;
    Preview m_preview;
    Decrypt m_decrypt;
    bool m_opening = false;
    std::optional<QString> m_issue;
};

} // namespace zorvik
