/*
 * Gives each AutomaticBackupError kind one fixed Czech sentence for screens and one fixed
 * identifier for what(), so an error carries only its kind. backupFailureSentence turns any
 * captured failure into a sentence by rethrowing it and letting the catch clauses sort it by type.
 */
#include "core/backup/automatic_backup_error.h"

#include "core/backup/backup_error.h"

namespace zorvik {

QString AutomaticBackupError::message() const
{
    switch (m_kind) {
    case Kind::password:
        return QStringLiteral("Zvol heslo alespoň o 12 znacích bez řídicích znaků, nejvýše 1 024 bajtů.");
    case Kind::keychain:
        return QStringLiteral("Heslo zálohy není dostupné v Klíčence. Odemkni ji nebo nastav zálohování znovu.");
    case Kind::encryption:
        return QStringLiteral("Šifrovanou zálohu se nepodařilo připravit. Původní zálohy zůstaly zachované.");
    case Kind::unlock:
        return QStringLiteral("Zálohu nelze odemknout. Zkontroluj heslo; soubor také může být poškozený nebo "
                              "nepodporovaný.");
    case Kind::folder:
        return QStringLiteral("Složka záloh není dostupná. Připoj disk nebo složku znovu vyber v nastavení záloh.");
    case Kind::index:
        return QStringLiteral("Seznam automatických záloh je poškozený nebo změněný. Starší soubory zůstaly "
                              "zachované; zvol jinou složku.");
    case Kind::write:
        return QStringLiteral("Zálohu se nepodařilo bezpečně uložit. Zkontroluj místo na disku a dostupnost složky.");
    case Kind::unavailable:
        return QStringLiteral("Zálohování teď není dostupné. Vyčkej na dokončení synchronizace a zkontroluj místní "
                              "účty.");
    }
    // Each enumerator returns inside the switch, so this empty text is reached only by a Kind
    // value outside the enumeration, such as one cast from an integer.
    return {};
}

const char *AutomaticBackupError::what() const noexcept
{
    switch (m_kind) {
    case Kind::password: return "AutomaticBackupError.password";
    case Kind::keychain: return "AutomaticBackupError.keychain";
    case Kind::encryption: return "AutomaticBackupError.encryption";
    case Kind::unlock: return "AutomaticBackupError.unlock";
    case Kind::folder: return "AutomaticBackupError.folder";
    case Kind::index: return "AutomaticBackupError.index";
    case Kind::write: return "AutomaticBackupError.write";
    case Kind::unavailable: return "AutomaticBackupError.unavailable";
    }
    // Reached under the same condition as in message(): a kind outside the enumeration gets this
    // generic identifier.
    return "AutomaticBackupError";
}

QString backupFailureSentence(const std::exception_ptr &error, const QString &otherwise)
{
    try {
        // Rethrowing is how the stored exception's type is tested. AutomaticBackupError is caught
        // first, then BackupError, and each supplies its own sentence.
        std::rethrow_exception(error);
    } catch (const AutomaticBackupError &e) {
        return e.message();
    } catch (const BackupError &e) {
        return e.message();
    } catch (...) {
    }
    return otherwise;
}

} // namespace zorvik
