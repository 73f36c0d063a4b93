#include "core/backup/backup_unlock.h"

#include "core/backup/automatic_backup_error.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/kit/assign_if_changed.h"
#include "core/kit/worker_result.h"

namespace zorvik {

// Named, not anonymous: it lives in the frame of the attempt's coroutine.
namespace backupunlock {

// The worker's plaintext, or what it threw, thrown again on the main thread.
struct Decrypted {
    QByteArray plain;
    std::exception_ptr error;
};

Decrypted decryptOnWorker(const BackupUnlock::Decrypt &decrypt, const QByteArray &file, const QString &password)
{
    try {
        return {decrypt(file, password), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

} // namespace backupunlock

BackupUnlock::BackupUnlock(EncryptedBackupInput input, Preview preview, QObject *parent)
    : QObject(parent),
      m_input(std::move(input)),
      m_preview(std::move(preview)),
      m_decrypt([](QByteArrayView file, const QString &password) { return EncryptedBackupCodec::decrypt(file, password); })
{
}

QString BackupUnlock::issueSentence(const std::exception_ptr &error)
{
    return backupFailureSentence(error, AutomaticBackupError(AutomaticBackupError::Kind::unlock).message());
}

QCoro::Task<> BackupUnlock::unlock(QString password)
{
    if (!canUnlock(m_opening, password))
        return []() -> QCoro::Task<> { co_return; }();
    // Set before anything waits, so a second press finds the attempt running.
    setOpening(true);
    setIssue(std::nullopt);
    return attempt(QPointer<BackupUnlock>(this), m_decrypt, m_input.data, std::move(password));
}

QCoro::Task<> BackupUnlock::attempt(QPointer<BackupUnlock> self, Decrypt decrypt, QByteArray file, QString password)
{
    // GCC 12 mishandles a co_await inside a larger expression: the result goes to a local.
    backupunlock::Decrypted decrypted =
        co_await resultFromWorker(&backupunlock::decryptOnWorker, std::move(decrypt), std::move(file), password);
    password.clear();
    // Closed meanwhile: the outcome is shown nowhere.
    if (!self)
        co_return;
    std::exception_ptr failure = decrypted.error;
    std::optional<BackupRestorePlan> plan;
    if (!failure) {
        try {
            plan = self->m_preview(decrypted.plain);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    decrypted.plain.clear();
    if (failure)
        self->setIssue(issueSentence(failure));
    self->setOpening(false);
    if (plan)
        Q_EMIT self->unlocked(*plan);
}

void BackupUnlock::setOpening(bool opening)
{
    assignAndNotify(this, m_opening, opening, &BackupUnlock::openingChanged);
}

void BackupUnlock::setIssue(const std::optional<QString> &issue)
{
    assignAndNotify(this, m_issue, issue, &BackupUnlock::issueChanged);
}

} // namespace zorvik
