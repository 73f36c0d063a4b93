/*
 * Turns each VurAPIError kind into the Czech sentence shown to the user; only unexpectedHTTP adds
 * its payload, the status code.
 */
#include "core/bank/vur_api_error.h"

namespace zorvik {

QString VurAPIError::message() const
{
    switch (m_kind) {
    case Kind::throttled:
        // The 30 seconds is fixed text and ignores until(), so the sentence stays the same
        // whatever wait the bank's Retry-After gave.
        return QStringLiteral("Vur potřebuje mezi dotazy alespoň 30 sekund. Počkej na konec odpočtu.");
    case Kind::unexpectedHTTP:
        // For example, a 404, which the client's default case maps to unexpectedHTTP, reads "Vur
        // vrátilo chybu 404." followed by the retry advice.
        return QStringLiteral("Vur vrátilo chybu ") + QString::number(m_statusCode)
            + QStringLiteral(". Zkus synchronizaci později.");
    case Kind::historyLocked:
        return QStringLiteral("Historie je zamčená. Ve Vur Internetbankingu → Nastavení → API odemkni historii "
                              "přibližně na 10 minut a spusť synchronizaci znovu.");
    case Kind::tooManyRecords:
        return QStringLiteral("I za jeden den je pohybů příliš mnoho. Zkus menší rozsah ve Vur Internetbankingu.");
    case Kind::invalidToken:
        return QStringLiteral("Zkontroluj platnost tokenu v Nastavení. Použij právo Sledování účtu. "
                              "Nový token můžeš použít přibližně za 5 minut.");
    case Kind::invalidResponse:
        return QStringLiteral("Odpověď Vur nejde bezpečně zpracovat. Tvoje poslední načtená data zůstala "
                              "zachovaná. Zkus synchronizaci znovu.");
    case Kind::invalidRange:
        return QStringLiteral("Zkontroluj období pro načtení pohybů.");
    case Kind::networkUnavailable:
        return QStringLiteral("K Vur se teď nejde připojit. Zkontroluj připojení k internetu a zkus to znovu.");
    case Kind::keychainUnavailable:
        return QStringLiteral("Token nejde přečíst z Klíčenky. Odemkni ji a zkontroluj Nastavení.");
    }
    // A Kind value outside the enumerators gets the invalidResponse text rather than an empty
    // string.
    return QStringLiteral("Odpověď Vur nejde bezpečně zpracovat. Tvoje poslední načtená data zůstala "
                          "zachovaná. Zkus synchronizaci znovu.");
}

} // namespace zorvik
