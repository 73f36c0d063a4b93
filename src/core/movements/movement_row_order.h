#pragma once

#include "core/movements/movement_sort_order.h"
#include "core/movements/movement_table_row.h"

#include <QByteArray>
#include <QString>

// The one comparison of table rows, shared by the browser's presorted orders and by
// sorting a plain list of rows.
namespace zorvik::movementRowOrder {

inline constexpr int textSlots = 5;

// The place of a text key among the five; -1 for date and amount.
inline int textSlot(MovementRowKey key)
{
    switch (key) {
    case MovementRowKey::title: return 0;
    case MovementRowKey::categoryName: return 1;
    case MovementRowKey::variableSymbol: return 2;
    case MovementRowKey::tagsText: return 3;
    case MovementRowKey::noteText: return 4;
    case MovementRowKey::date:
    case MovementRowKey::amount: break;
    }
    return -1;
}

// `Row` offers a table row's title(), variableSymbol() and text fields.
template <typename Row>
QString text(const Row &row, MovementRowKey key)
{
    switch (key) {
    case MovementRowKey::title: return row.title();
    case MovementRowKey::categoryName: return row.categoryName;
    case MovementRowKey::variableSymbol: return row.variableSymbol();
    case MovementRowKey::tagsText: return row.tagsText;
    case MovementRowKey::noteText: return row.noteText;
    case MovementRowKey::date:
    case MovementRowKey::amount: break;
    }
    return {};
}

// Whether the row of `left` comes first: the first key that tells the rows apart
// decides, then the id as text. `leftKey(slot)` and `rightKey(slot)` give the rows'
// collation keys.
template <typename LeftKey, typename RightKey>
bool precedes(const VurTransaction &left, const VurTransaction &right, const MovementSortOrder &sortOrder,
              LeftKey &&leftKey, RightKey &&rightKey)
{
    for (const MovementSortKey &sortKey : sortOrder) {
        int c = 0;
        switch (sortKey.key) {
        case MovementRowKey::date:
            c = left.date < right.date ? -1 : right.date < left.date ? 1 : 0;
            break;
        case MovementRowKey::amount:
            c = left.amount < right.amount ? -1 : right.amount < left.amount ? 1 : 0;
            break;
        default: {
            const int slot = textSlot(sortKey.key);
            c = leftKey(slot).compare(rightKey(slot));
            break;
        }
        }
        if (c != 0)
            return sortKey.descending ? c > 0 : c < 0;
    }
    return left.id < right.id;
}

} // namespace zorvik::movementRowOrder
