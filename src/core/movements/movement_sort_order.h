#pragma once

#include <QList>
#include <array>

namespace zorvik {

// The row properties the movements table and the work views sort by.
enum class MovementRowKey { date, title, categoryName, amount, variableSymbol, tagsText, noteText };

inline constexpr std::array<MovementRowKey, 7> allMovementRowKeys{
    MovementRowKey::date,           MovementRowKey::title,    MovementRowKey::categoryName, MovementRowKey::amount,
    MovementRowKey::variableSymbol, MovementRowKey::tagsText, MovementRowKey::noteText};

// One comparator: a row property and its direction.
struct MovementSortKey {
    MovementRowKey key = MovementRowKey::date;
    bool descending = false;

    friend bool operator==(const MovementSortKey &, const MovementSortKey &) = default;
};

// Comparators in order; the first that tells two rows apart decides.
using MovementSortOrder = QList<MovementSortKey>;

} // namespace zorvik
