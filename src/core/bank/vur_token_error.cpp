/*
 * Maps each error kind to a Czech sentence for the user and a fixed English what() string. Only
 * the Keychain kind uses its status: the no-access status gets its own sentence, and any other
 * status is embedded as a code.
 */
#include "core/bank/vur_token_error.h"

namespace zorvik {

QString VurTokenError::message() const
{
    switch (m_kind) {
    case Kind::Keychain:
        // No Secret Service answers on the session bus; restarting Zorvik cannot help.
        if (m_status == noAccessStatus)
            return QStringLiteral("Zorvik teď nemá přístup ke Klíčence. Úložiště hesel v systému (Secret Service, "
                                  "např. GNOME Keyring nebo KWallet) neběží nebo je zamčené.");
        // Any other keychain status is shown by its number.
        return QStringLiteral("Klíčenka teď není dostupná (kód %1). Odemkni ji a zkus to znovu.").arg(m_status);
    case Kind::InvalidFormat:
        return QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A–Z, a–z a číslice 0–9.");
    case Kind::UnreadableData:
        return QStringLiteral("Token v Klíčence nejde přečíst. Smaž ho a ulož znovu.");
    }
    // Reached only for a kind value outside the enum, which gets an empty message.
    return {};
}

const char *VurTokenError::what() const noexcept
{
    switch (m_kind) {
    case Kind::Keychain:
        return "keychain call failed";
    case Kind::InvalidFormat:
        return "token has an invalid format";
    case Kind::UnreadableData:
        return "keychain item holds unreadable data";
    }
    // Fallback for a kind value outside the three listed.
    return "token error";
}

} // namespace zorvik
