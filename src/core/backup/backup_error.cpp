/*
 * Turns each BackupError kind into the one Czech sentence every screen shows, and into a fixed
 * identifier for what(). Both switches name every enumerator; the returns after them only serve a
 * Kind value outside the enumeration, giving an empty sentence and a bare "BackupError".
 */
#include "core/backup/backup_error.h"

namespace zorvik {

QString BackupError::message() const
{
    // A new Kind needs a case here and in what(); without one, message() falls through to the
    // empty string.
    switch (m_kind) {
    case Kind::invalidFile:
        return QStringLiteral("Soubor není platná záloha Zorvik nebo obsahuje neplatná data. Nic jsme neobnovili.");
    case Kind::unsupportedVersion:
        return QStringLiteral("Tuhle verzi zálohy Zorvik nepodporuje. Nic jsme neobnovili.");
    case Kind::tooLarge:
        return QStringLiteral("Záloha překračuje limit 100 MB nebo obsahuje přes 50 MB dokladů. Zkus ji uložit bez "
                              "dokladů.");
    case Kind::unavailable:
        return QStringLiteral("Místní data teď nejsou dostupná pro zálohu nebo obnovu.");
    case Kind::changedSincePreview:
        return QStringLiteral("Od náhledu se místní data změnila. Otevři soubor znovu a zkontroluj nový náhled.");
    case Kind::restoreFailed:
        return QStringLiteral("Obnova se nedokončila. Původní data zůstala zachovaná.");
    case Kind::recoveryFailed:
        return QStringLiteral("Obnova se nedokončila a část místních souborů se nepodařilo vrátit. Záložní soubor si "
                              "ponech a aplikaci znovu otevři.");
    case Kind::sharedTarget:
        return QStringLiteral("Dva účty v záloze patří ke stejnému místnímu účtu, takže je nejde sloučit. Nic jsme "
                              "neobnovili.");
    }
    return {};
}

// Gives a stable, untranslated identifier such as "BackupError.tooLarge", not the user-facing
// sentence; it can be noexcept because every branch returns a string literal.
const char *BackupError::what() const noexcept
{
    switch (m_kind) {
    case Kind::invalidFile:
        return "BackupError.invalidFile";
    case Kind::unsupportedVersion:
        return "BackupError.unsupportedVersion";
    case Kind::tooLarge:
        return "BackupError.tooLarge";
    case Kind::unavailable:
        return "BackupError.unavailable";
    case Kind::changedSincePreview:
        return "BackupError.changedSincePreview";
    case Kind::restoreFailed:
        return "BackupError.restoreFailed";
    case Kind::recoveryFailed:
        return "BackupError.recoveryFailed";
    case Kind::sharedTarget:
        return "BackupError.sharedTarget";
    }
    return "BackupError";
}

} // namespace zorvik
