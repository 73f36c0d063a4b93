/*
 * Maps each MovementSplitError kind to the single Czech sentence shown to the user; what() gives
 * the same text for every kind.
 */
#include "core/bank/movement_split_error.h"

namespace zorvik {

QString MovementSplitError::message() const
{
    switch (m_kind) {
    case Kind::invalid:
        return QStringLiteral("Rozděl celou částku mezi 2 až 10 různých kategorií. Každá část musí být kladná "
                              "a součet musí přesně odpovídat pohybu.");
    case Kind::category:
        return QStringLiteral("Vyber dostupné kategorie odpovídající příjmu nebo výdaji.");
    case Kind::stale:
        return QStringLiteral("Pohyb nebo aktivní účet se mezitím změnil. Nic jsme nepřepsali; otevři rozdělení znovu.");
    case Kind::transfer:
        return QStringLiteral("Vlastní převody se do kategorií nerozdělují. Nejsou součástí příjmů ani výdajů.");
    }
    // Reached only for a Kind value outside the four enumerators, and the user then sees an empty
    // string.
    return {};
}

} // namespace zorvik
