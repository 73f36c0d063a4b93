#pragma once

#include "core/movements/movement_sort_order.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zorvik {

// The movements table's columns in their declared (default) order.
enum class MovementTableColumn { date, counterparty, category, amount, vs, tags, note, documents };

inline constexpr int movementTableColumnCount = 8;
inline constexpr std::array<MovementTableColumn, movementTableColumnCount> allMovementTableColumns{
    MovementTableColumn::date, MovementTableColumn::counterparty, MovementTableColumn::category,
    MovementTableColumn::amount, MovementTableColumn::vs, MovementTableColumn::tags,
    MovementTableColumn::note, MovementTableColumn::documents};

// What the table declares for one column. Widths are at the standard text size and
// grow with the text-size factor.
struct MovementTableColumnInfo {
    MovementTableColumn column;
    QString id;    // the key of the stored column customisation and of work views
    QString title; // the header
    int minWidth;
    int idealWidth;
    int maxWidth;
    bool visibleByDefault;
    bool hideable;
    std::optional<MovementRowKey> sortKey; // nothing: the column does not sort
};

const MovementTableColumnInfo &movementTableColumnInfo(MovementTableColumn column);
std::optional<MovementTableColumn> movementTableColumnFromID(const QString &id);
// The column that sorts by `key`.
MovementTableColumn movementTableColumnSortingBy(MovementRowKey key);

// One entry of the table options' column toggles: an optional column with its title
// there and its default visibility.
struct MovementTableOptionColumn {
    MovementTableColumn column;
    QString id;
    QString title;
    bool visible;
};
// The five columns the user may hide, in display order.
const QList<MovementTableOptionColumn> &movementTableOptionColumns();

// A click on the header of the column sorting by `key`: that key moves to the front,
// ascending; when it is already in front its direction flips.
MovementSortOrder movementSortOrderAfterHeaderClick(const MovementSortOrder &order, MovementRowKey key);

} // namespace zorvik
