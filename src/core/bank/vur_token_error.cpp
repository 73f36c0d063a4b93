#include "core/bank/vur_token_error.h"

namespace zorvik {

QString VurTokenError::message() const
{
    switch (m_kind) {
    case Kind::Keychain:
        if (m_status == noAccessStatus)
            return QStringLiteral("Zorvik teď nemá přístup ke Klíčence. Ukonči ho a spusť ho znovu.");
        return QStringLiteral("Klíčenka teď není dostupná (kód %1). Odemkni ji a zkus to znovu.").arg(m_status);
    case Kind::InvalidFormat:
        return QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A–Z, a–z a číslice 0–9.");
    case Kind::UnreadableData:
        return QStringLiteral("Token v Klíčence nejde přečíst. Smaž ho a ulož znovu.");
    }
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
    return "token error";
}

} // namespace zorvik
