/*
 * Maps each categorization error kind to the Czech message the screen shows, so the user learns
 * which input was refused.
 */
#include "core/categories/categorization_error.h"

namespace zorvik {

QString CategorizationError::message() const
{
    switch (m_kind) {
    case Kind::invalidName:
        return QStringLiteral("Napiš název do 60 znaků. Token sem nepatří.");
    case Kind::duplicateName:
        return QStringLiteral("Takovou kategorii už v téhle skupině máš. Zvol jiný název.");
    case Kind::invalidRule:
        return QStringLiteral("Vyplň hledaný text do 120 znaků a vyber odpovídající kategorii. Token sem nepatří.");
    case Kind::unavailableCategory:
        return QStringLiteral("Vyber aktivní kategorii pro příjem nebo výdaj podle částky pohybu.");
    case Kind::missingTransaction:
        return QStringLiteral("Pohyb už není v aktivní historii. Zkus seznam znovu otevřít.");
    case Kind::splitProtected:
        return QStringLiteral("Pohyb je rozdělený mezi více kategorií. Uprav nebo odeber rozdělení v detailu pohybu.");
    }
    // Reached only for a value outside the enumerators, leaving the screen with no text.
    return {};
}

} // namespace zorvik
