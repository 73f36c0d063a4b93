/*
 * Gives each VurAccountError kind a Czech sentence for the user through message() and a short
 * English text through what(). Only DuplicateToken's sentence uses the stored label.
 */
#include "core/bank/vur_account_error.h"

namespace zorvik {

QString VurAccountError::message() const
{
    switch (m_kind) {
    case Kind::DuplicateToken:
        // The holder's label goes between Czech quotation marks; an empty label still gives the
        // sentence, with empty quotes.
        return QStringLiteral("Tenhle token už máš u účtu „") + m_label + QStringLiteral("“.");
    case Kind::RegistryUnavailable:
        return QStringLiteral(
            "Registr účtů teď není dostupný. Zkus Zorvik znovu otevřít; uložená data jsme nenahrazovali.");
    case Kind::MissingAccount:
        return QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení.");
    case Kind::InvalidLabel:
        return QStringLiteral("Pojmenuj účet nejvýše 60 znaky. Token sem nepatří.");
    case Kind::DuplicateBankAccount:
        return QStringLiteral("Tenhle Vur účet už máš v seznamu. Vyber jeho původní položku.");
    case Kind::DifferentBankAccount:
        return QStringLiteral("Token patří k jinému Vur účtu. Přidej ho jako nový účet v Nastavení.");
    case Kind::MigrationFailed:
        return QStringLiteral("Přesun tokenu do účtu se nepodařilo ověřit. Původní položka zůstává v Klíčence; "
                              "zkus Zorvik znovu otevřít.");
    }
    // Reached only for a Kind value outside the enumerators: message() then returns an empty
    // string, while what() falls back to "account error".
    return {};
}

// The texts are string literals with static storage, so the pointer stays valid after the error
// object is gone, as the noexcept what() contract needs.
const char *VurAccountError::what() const noexcept
{
    switch (m_kind) {
    case Kind::DuplicateToken:
        return "token already belongs to another account";
    case Kind::RegistryUnavailable:
        return "account registry unavailable";
    case Kind::MissingAccount:
        return "no such account";
    case Kind::InvalidLabel:
        return "invalid account label";
    case Kind::DuplicateBankAccount:
        return "bank account already bound to another account";
    case Kind::DifferentBankAccount:
        return "account bound to a different bank account";
    case Kind::MigrationFailed:
        return "token move could not be verified";
    }
    return "account error";
}

} // namespace zorvik
