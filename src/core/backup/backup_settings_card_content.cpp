/*
 * Derives the backup card's enabled states and last-save line from its input, names saved files by
 * day, and opens a picked file. open resolves the path and reads it under the size limit. It then
 * either hands an encrypted envelope on for unlocking or previews a plain backup, turning every
 * failure into a sentence.
 */
#include "core/backup/backup_settings_card_content.h"

#include "core/backup/backup_error.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/vur_backup_service.h"
#include "foundation/local_date_time_text.h"
#include "foundation/private_files.h"
#include "foundation/reminder_dates.h"

#include <QFileInfo>

namespace zorvik {

// Keeps the card's read limit and the codec's own limit equal, so a file the codec accepts is
// never refused here first.
static_assert(BackupSettingsCardContent::maximumFile == EncryptedBackupCodec::maximumFile);

BackupSettingsCardContent BackupSettingsCardContent::make(const Input &input)
{
    BackupSettingsCardContent content;
    content.openEnabled = input.isReady && !input.isSyncRunning;
    // Saving also needs a local account; opening does not.
    content.saveEnabled = content.openEnabled && input.hasLocalAccount;
    content.showsSyncLine = input.isSyncRunning;
    if (input.lastExportAt)
        content.lastSaveLine = QStringLiteral("Poslední uložení zálohy: ") + localDateTimeText(*input.lastExportAt);
    return content;
}

QString BackupSettingsCardContent::fileName(Instant now)
{
    return QStringLiteral("Zorvik-zaloha-") + ReminderDates::text(now, QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".json");
}

QString BackupSettingsCardContent::saveFailureSentence(const std::exception_ptr &error)
{
    try {
        // Any error other than a BackupError becomes the dataUnavailable sentence.
        std::rethrow_exception(error);
    } catch (const BackupError &e) {
        return e.message();
    } catch (...) {
    }
    return dataUnavailable;
}

BackupFileOpening BackupFileOpening::open(const QString &path, const VurBackupService &backup)
{
    BackupFileOpening opening;
    // The reader follows no link; the one the user picked is resolved here.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the file, or a link's target, does not exist.
    if (resolved.isEmpty()) {
        opening.errorMessage = BackupSettingsCardContent::openFailed;
        return opening;
    }
    FileRead read = readFileWithLimit(resolved, BackupSettingsCardContent::maximumFile);
    // An oversized file gets its own sentence; every other failed read gets the general openFailed
    // one.
    if (read.status == FileRead::Status::TooLarge) {
        opening.errorMessage = BackupError(BackupError::Kind::tooLarge).message();
        return opening;
    }
    if (!read.ok()) {
        opening.errorMessage = BackupSettingsCardContent::openFailed;
        return opening;
    }
    // The format check comes before any preview, so an encrypted file is never parsed as a plain
    // backup.
    if (EncryptedBackupCodec::isEncrypted(read.data)) {
        opening.encrypted = EncryptedBackupInput::make(std::move(read.data));
        return opening;
    }
    try {
        opening.plan = backup.preview(read.data);
    } catch (const BackupError &e) {
        opening.errorMessage = e.message();
    } catch (...) {
        opening.errorMessage = BackupSettingsCardContent::openFailed;
    }
    return opening;
}

} // namespace zorvik
