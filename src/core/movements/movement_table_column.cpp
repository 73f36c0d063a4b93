/*
 * Holds the fixed description of every movements table column, along with the lookups and the
 * sort-order rule built on it. The lookup by column reads the entry whose position equals the
 * enum's value, so the entries have to stay in enum order. Lookups by id or sort key scan the
 * entries in order. A separate list names the columns offered as options, and the header-click
 * rule rebuilds a multi-key sort order.
 */
#include "core/movements/movement_table_column.h"

namespace zorvik {

namespace {

const std::array<MovementTableColumnInfo, movementTableColumnCount> &columns()
{
    using C = MovementTableColumn;
    using K = MovementRowKey;
    // This function-local static is built on first use and then shared; the documents column is
    // the one entry without a sort key.
    static const std::array<MovementTableColumnInfo, movementTableColumnCount> table{{
        {C::date, QStringLiteral("date"), QStringLiteral("Datum"), 90, 100, 240, true, false, K::date},
        {C::counterparty, QStringLiteral("counterparty"), QStringLiteral("Protistrana"), 150, 240, 700, true, false,
         K::title},
        {C::category, QStringLiteral("category"), QStringLiteral("Kategorie"), 110, 140, 350, true, true,
         K::categoryName},
        {C::amount, QStringLiteral("amount"), QStringLiteral("Částka"), 140, 160, 400, true, false, K::amount},
        {C::vs, QStringLiteral("vs"), QStringLiteral("VS"), 90, 110, 300, false, true, K::variableSymbol},
        {C::tags, QStringLiteral("tags"), QStringLiteral("Štítky"), 100, 160, 450, false, true, K::tagsText},
        {C::note, QStringLiteral("note"), QStringLiteral("Poznámka"), 130, 220, 600, false, true, K::noteText},
        {C::documents, QStringLiteral("documents"), QStringLiteral("Doklady"), 90, 110, 300, true, true,
         std::nullopt},
    }};
    return table;
}

} // namespace

const MovementTableColumnInfo &movementTableColumnInfo(MovementTableColumn column)
{
    return columns()[size_t(column)];
}

std::optional<MovementTableColumn> movementTableColumnFromID(const QString &id)
{
    for (const auto &info : columns())
        if (info.id == id)
            return info.column;
    return std::nullopt;
}

MovementTableColumn movementTableColumnSortingBy(MovementRowKey key)
{
    // Each of the seven row keys appears in exactly one entry, so the loop always returns.
    // Q_UNREACHABLE marks the end as unreachable, and the final return gives every path a value.
    for (const auto &info : columns())
        if (info.sortKey == key)
            return info.column;
    Q_UNREACHABLE();
    return MovementTableColumn::date;
}

const QList<MovementTableOptionColumn> &movementTableOptionColumns()
{
    using C = MovementTableColumn;
    static const QList<MovementTableOptionColumn> list{
        {C::category, QStringLiteral("category"), QStringLiteral("Kategorie"), true},
        {C::vs, QStringLiteral("vs"), QStringLiteral("Variabilní symbol"), false},
        {C::tags, QStringLiteral("tags"), QStringLiteral("Štítky"), false},
        {C::note, QStringLiteral("note"), QStringLiteral("Poznámka"), false},
        {C::documents, QStringLiteral("documents"), QStringLiteral("Doklady"), true},
    };
    return list;
}

MovementSortOrder movementSortOrderAfterHeaderClick(const MovementSortOrder &order, MovementRowKey key)
{
    // Clicking the leading column again flips only its direction and keeps the rest of the order.
    if (!order.isEmpty() && order.first().key == key) {
        MovementSortOrder flipped = order;
        flipped.first().descending = !flipped.first().descending;
        return flipped;
    }
    // Otherwise the clicked key moves to the front in ascending order and its old entry is
    // dropped: [amount desc, date asc] clicked on date becomes [date asc, amount desc].
    MovementSortOrder moved{MovementSortKey{key, false}};
    for (const MovementSortKey &entry : order)
        if (entry.key != key)
            moved.append(entry);
    return moved;
}

} // namespace zorvik
