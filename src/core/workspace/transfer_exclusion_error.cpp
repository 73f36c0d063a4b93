/*
 * Turns each failure kind of the own-account list into the Czech sentence shown to the user, and
 * maps any captured exception to one of these sentences.
 */
#include "core/workspace/transfer_exclusion_error.h"

namespace zorvik {

QString TransferExclusionError::message() const
{
    switch (m_kind) {
    // unavailable breaks out of the switch and shares the closing sentence, which is also what a
    // value outside the enum gets.
    case Kind::unavailable:
        break;
    case Kind::noAccount:
        return QStringLiteral("Nejdřív si vyber Vur účet v Nastavení.");
    case Kind::invalidIBAN:
        return QStringLiteral("Zadej IBAN v základním formátu. Token do seznamu účtů nepatří.");
    case Kind::invalidLabel:
        return QStringLiteral("Popisek nech prázdný, nebo zadej nejvýše 60 znaků bez tokenu.");
    case Kind::duplicate:
        return QStringLiteral("Tenhle účet už v seznamu převodů máš.");
    case Kind::missing:
        return QStringLiteral("Účet už v tomhle seznamu není.");
    }
    return QStringLiteral("Seznam účtů pro převody není dostupný. Zkus Zorvik znovu spustit.");
}

QString TransferExclusionError::sentence(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransferExclusionError &e) {
        return e.message();
    } catch (...) {
        // Any exception of another type reads as unavailable, whatever it carried.
        return TransferExclusionError(Kind::unavailable).message();
    }
}

} // namespace zorvik
