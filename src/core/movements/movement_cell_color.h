#pragma once

#include <QString>

namespace zorvik {

// The theme colours the movements table and the category picker paint texts in; the
// widgets map each to the design token of the same name.
enum class MovementCellColor { text, secondaryText, link, steel, expense, income, warning };

inline QString movementCellColorName(MovementCellColor color)
{
    switch (color) {
    case MovementCellColor::secondaryText: return QStringLiteral("secondaryText");
    case MovementCellColor::link: return QStringLiteral("link");
    case MovementCellColor::steel: return QStringLiteral("steel");
    case MovementCellColor::expense: return QStringLiteral("expense");
    case MovementCellColor::income: return QStringLiteral("income");
    case MovementCellColor::warning: return QStringLiteral("warning");
    case MovementCellColor::text: break;
    }
    return QStringLiteral("text");
}

} // namespace zorvik
