/*
 * Supplies the user-facing Czech messages and the fixed what() texts of the history store's two
 * error types.
 */
#include "core/history/vur_history_error.h"

namespace zorvik {

QString VurHistoryError::message() const
{
    switch (m_kind) {
    case Kind::unreadable:
        return QStringLiteral("Lokální historii se nepodařilo otevřít. Zkus Zorvik znovu spustit; uložené soubory "
                              "jsme neměnili.");
    case Kind::writeFailed:
        // writeFailed falls through to the message after the switch, which also covers any kind
        // value outside the enum.
        break;
    }
    return QStringLiteral("Data se nepodařilo uložit do lokální historie. Poslední uložená data zůstávají dostupná. "
                          "Zkontroluj volné místo a zkus Sync znovu.");
}

const char *VurHistoryError::what() const noexcept
{
    return m_kind == Kind::unreadable ? "VurHistoryError.unreadable" : "VurHistoryError.writeFailed";
}

QString HistoryStorageError::message() const
{
    // Same text as unreadable; the detail only reaches what().
    return QStringLiteral("Lokální historii se nepodařilo otevřít. Zkus Zorvik znovu spustit; uložené soubory "
                          "jsme neměnili.");
}

} // namespace zorvik
