/*
 * Turns the automatic-backup state into the card's texts and button flags, and checks the setup
 * dialog's inputs. make fills the fields that need no settings first and returns early when
 * nothing is configured; otherwise it adds the run button, frequency, retention, document scope
 * and the last and next backup. The setup checks require a chosen folder, matching passwords and a
 * password that the backup codec accepts.
 */
#include "core/backup/automatic_backup_card_content.h"

#include "core/backup/encrypted_backup_codec.h"
#include "foundation/local_date_time_text.h"

#include <QDir>
#include <QFileInfo>

namespace zorvik {

QString frequencyTitle(AutomaticBackupSettings::Frequency frequency)
{
    // Any frequency other than weekly is shown as daily.
    return frequency == AutomaticBackupSettings::Frequency::weekly ? QStringLiteral("Týdně") : QStringLiteral("Denně");
}

bool AutomaticBackupCardContent::canRunNow(const Input &input)
{
    return !input.isRunning && input.settings && input.settings->enabled && input.canBackUp;
}

AutomaticBackupCardContent AutomaticBackupCardContent::make(const Input &input)
{
    AutomaticBackupCardContent content;
    const auto &settings = input.settings;
    content.configured = settings.has_value();
    // An error passed in the input wins over the last error stored in the settings;
    // errorHasIdentifier holds only when settings exist.
    content.errorText = input.errorMessage ? input.errorMessage : settings ? settings->lastError : std::nullopt;
    content.errorHasIdentifier = content.errorText && settings;
    content.setupTitle = settings ? QStringLiteral("Změnit nastavení…") : QStringLiteral("Nastavit zálohování…");
    // Setup cannot be changed while a backup runs.
    content.setupEnabled = !input.isRunning;
    content.showsProgress = input.isRunning;
    if (!settings)
        return content;

    content.runTitle = input.isRunning ? QStringLiteral("Zálohuji…") : QStringLiteral("Zálohovat teď");
    content.runEnabled = canRunNow(input);
    content.frequencyText = frequencyTitle(settings->frequency);
    content.retentionText = QString::number(settings->retention);
    content.documentsText = settings->includeDocuments ? QStringLiteral("Včetně dokladů u pohybů.")
                                                       : QStringLiteral("Bez obsahu dokladů, včetně poznámek a štítků.");
    // The next due line appears only when backups are enabled, and it is computed from the last
    // success by next.
    if (const auto last = settings->lastSuccessAt) {
        content.lastSuccessText = localDateTimeText(*last);
        if (settings->enabled)
            content.nextDueLine = QStringLiteral("Další nejdříve: ") + localDateTimeText(next(settings->frequency, *last));
    } else {
        content.showsNoBackupYet = true;
    }
    return content;
}

QString AutomaticBackupSetupContent::folderLine(const std::optional<QString> &folder)
{
    // Only the folder's last path component is shown; cleanPath drops a trailing separator, so
    // "/x/Zálohy/" shows "Zálohy".
    return QStringLiteral("Složka záloh: ")
           + (folder ? QFileInfo(QDir::cleanPath(*folder)).fileName() : QStringLiteral("Nevybraná"));
}

bool AutomaticBackupSetupContent::passwordsMatch(const QString &password, const QString &confirmation)
{
    // Both strings are compared in NFC, so "é" typed as one code point matches "e" followed by a
    // combining acute.
    return password.normalized(QString::NormalizationForm_C) == confirmation.normalized(QString::NormalizationForm_C);
}

bool AutomaticBackupSetupContent::canSave(const std::optional<QString> &folder, const QString &password,
                                          const QString &confirmation)
{
    return folder && passwordsMatch(password, confirmation) && EncryptedBackupCodec::validPassword(password);
}

} // namespace zorvik
