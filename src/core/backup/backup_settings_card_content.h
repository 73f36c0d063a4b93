#pragma once

#include "core/backup/backup_restore_plan.h"
#include "core/backup/encrypted_backup_input.h"
#include "foundation/instant.h"

#include <QString>
#include <exception>
#include <optional>

namespace zorvik {

class VurBackupService;

// What the backup and restore card shows and offers, from the backup service's readiness,
// the synchronisation and the last saved backup. Dates are texts in this computer's time
// zone; the file name's day is Prague's.
struct BackupSettingsCardContent {
    static inline const QString title = QStringLiteral("Záloha a obnova");
    static inline const QString description = QStringLiteral(
        "Zálohuj všechny místní účty: historii a zůstatky, poznámky a štítky pohybů, kategorie, pravidla, předplatná, "
        "daňové odklady, vlastní účty pro převody, rozpočty, pravidelné náklady, uložené filtry i vyřešené kontroly.");
    static inline const QString fileNote = QStringLiteral(
        "Soubor JSON obsahuje finanční data v čitelné podobě. Ulož ho na bezpečné místo. Tokeny, šablony QR ani "
        "události v Kalendáři neobsahuje.");
    static inline const QString saveTitle = QStringLiteral("Uložit zálohu…");
    static inline const QString openTitle = QStringLiteral("Obnovit ze zálohy…");
    static inline const QString documentsToggle = QStringLiteral("Zahrnout do zálohy doklady u pohybů");
    static inline const QString documentsNote =
        QStringLiteral("Poznámky a štítky jsou součástí zálohy vždy. Doklady mohou zvětšit velikost souboru.");
    static inline const QString syncLine = QStringLiteral("Počkej na dokončení synchronizace.");
    static inline const QString savedNotice =
        QStringLiteral("Záloha je uložená. Obsahuje místní finanční data bez přihlašovacích tokenů.");
    static inline const QString writeFailed =
        QStringLiteral("Zálohu se nepodařilo uložit. Zkontroluj volné místo a zkus to znovu.");
    static inline const QString dataUnavailable =
        QStringLiteral("Místní data teď nejsou dostupná pro zálohu nebo obnovu.");
    static inline const QString openFailed =
        QStringLiteral("Záložní soubor se nepodařilo otevřít. Místní data se nezměnila.");
    // The largest file opened: an encrypted envelope of the largest backup fits.
    static constexpr qint64 maximumFile = 167'772'160;

    struct Input {
        // The backup service has its registry, history store and own-account store.
        bool isReady = false;
        bool hasLocalAccount = false;
        bool isSyncRunning = false;
        std::optional<Instant> lastExportAt;
    };

    bool saveEnabled = false;
    // A restore may start with no local account yet.
    bool openEnabled = false;
    bool showsSyncLine = false;
    std::optional<QString> lastSaveLine;

    static BackupSettingsCardContent make(const Input &input);
    // "Zorvik-zaloha-" + the Prague day of `now` + ".json".
    static QString fileName(Instant now);
    // The sentence of a failure to make or encode the document.
    static QString saveFailureSentence(const std::exception_ptr &error);

    friend bool operator==(const BackupSettingsCardContent &, const BackupSettingsCardContent &) = default;
};

// What opening a picked file led to: an encrypted file for the unlock sheet, the preview
// of a plain backup, or the sentence of a failure. Exactly one is set.
struct BackupFileOpening {
    std::optional<EncryptedBackupInput> encrypted;
    std::optional<BackupRestorePlan> plan;
    std::optional<QString> errorMessage;

    // Reads the file the user picked (a link is followed once, here) as a regular file of
    // at most maximumFile bytes: a FIFO or a device is refused before it can block or
    // fill the memory. Then tells an encrypted file from a plain one and previews the
    // latter. Changes nothing.
    static BackupFileOpening open(const QString &path, const VurBackupService &backup);
};

} // namespace zorvik
