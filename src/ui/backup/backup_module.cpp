/*
 * Registers the backup area's two settings cards, automatic backups and ordinary backups, under
 * their slots in the screen registry.
 */
#include "ui/backup/backup_module.h"

#include "ui/backup/automatic_backup_card.h"
#include "ui/backup/backup_settings_card.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerBackupModule(ScreenRegistry &screens)
{
    screens.settingsCards().setCard<AutomaticBackupCard>(SettingsCard::AutomaticBackup);
    screens.settingsCards().setCard<BackupSettingsCard>(SettingsCard::Backup);
}

} // namespace zorvik
