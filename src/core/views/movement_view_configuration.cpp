/*
 * Converts between the movements table's sort, filter, columns and density and a stored view
 * snapshot, and builds the three built-in views. fieldOf and rowKeyOf map between table row keys
 * and snapshot sort fields. capture uses fieldOf to keep only sortable comparators, and sort uses
 * rowKeyOf to turn a snapshot back into table order. builtin sets its filter and columns, then
 * runs them through capture so built-ins pass the same validation as saved views.
 */
#include "core/views/movement_view_configuration.h"

#include "core/movements/movement_table_column.h"

namespace zorvik {

namespace {

using Field = MovementViewSnapshot::Sort::Field;

// Row keys not listed here have no snapshot sort field and yield none.
std::optional<Field> fieldOf(MovementRowKey key)
{
    switch (key) {
    case MovementRowKey::date:
        return Field::date;
    case MovementRowKey::title:
        return Field::title;
    case MovementRowKey::categoryName:
        return Field::category;
    case MovementRowKey::amount:
        return Field::amount;
    case MovementRowKey::variableSymbol:
        return Field::variableSymbol;
    case MovementRowKey::tagsText:
        return Field::tags;
    case MovementRowKey::noteText:
        return Field::note;
    }
    return std::nullopt;
}

MovementRowKey rowKeyOf(Field field)
{
    switch (field) {
    case Field::date:
        return MovementRowKey::date;
    case Field::title:
        return MovementRowKey::title;
    case Field::category:
        return MovementRowKey::categoryName;
    case Field::amount:
        return MovementRowKey::amount;
    case Field::variableSymbol:
        return MovementRowKey::variableSymbol;
    case Field::tags:
        return MovementRowKey::tagsText;
    case Field::note:
        return MovementRowKey::noteText;
    }
    // Reached only for a value outside Field's listed cases.
    return MovementRowKey::date;
}

} // namespace

MovementViewSnapshot MovementViewConfiguration::capture(const MovementFilter &filter,
                                                        MovementViewSnapshot::Membership membership,
                                                        const MovementSortOrder &sort,
                                                        const MovementColumnCustomization &columns,
                                                        MovementTableDensity density)
{
    MovementViewSnapshot snapshot;
    snapshot.filter = filter;
    snapshot.membership = membership;
    for (const MovementSortKey &comparator : sort) {
        if (const auto field = fieldOf(comparator.key))
            snapshot.sort.append({*field, comparator.descending});
    }
    // An empty result, e.g. from a sort on only non-sortable keys, falls back to date, newest
    // first.
    if (snapshot.sort.isEmpty())
        snapshot.sort.append({Field::date, true});
    snapshot.columns = columns.toJson();
    snapshot.density = density;
    // validate throws on an invalid snapshot, so capture does not return one that breaks the
    // snapshot's rules.
    snapshot.validate();
    return snapshot;
}

MovementSortOrder MovementViewConfiguration::sort(const MovementViewSnapshot &snapshot)
{
    MovementSortOrder order;
    for (const MovementViewSnapshot::Sort &key : snapshot.sort)
        order.append({rowKeyOf(key.field), key.descending});
    return order;
}

MovementViewSnapshot MovementViewConfiguration::builtin(MovementViewProfile::Builtin view, Instant now)
{
    using Builtin = MovementViewProfile::Builtin;
    using Column = MovementTableColumn;
    using Visibility = MovementColumnVisibility;

    // The default filter starts its period at the first instant of now's Prague month.
    MovementFilter filter(now);
    MovementViewSnapshot::Membership membership = MovementViewSnapshot::Membership::all;
    MovementColumnCustomization columns;
    bool descending = true;
    MovementTableDensity density = MovementTableDensity::comfortable;

    switch (view) {
    case Builtin::everyday:
        // Everyday keeps every default: all memberships, date newest first, comfortable density
        // and default columns.
        break;
    case Builtin::accounting:
        filter.direction = MovementFilter::Direction::expense;
        filter.documents = MovementFilter::Documents::missing;
        filter.usesDates = true;
        for (Column column : {Column::vs, Column::tags, Column::note, Column::documents})
            columns.setVisibility(column, Visibility::visible);
        // Accounting lists expenses with missing documents oldest first, in compact rows, with the
        // VS, tags, note and documents columns shown.
        descending = false;
        density = MovementTableDensity::compact;
        break;
    case Builtin::subscriptions:
        filter.direction = MovementFilter::Direction::expense;
        // Subscriptions keeps only expenses in the subscriptions membership, hides the category
        // column and shows the note.
        membership = MovementViewSnapshot::Membership::subscriptions;
        columns.setVisibility(Column::category, Visibility::hidden);
        columns.setVisibility(Column::note, Visibility::visible);
        break;
    }
    // The only sort key is date, so capture's fallback is not needed here.
    return capture(filter, membership, {{MovementRowKey::date, descending}}, columns, density);
}

} // namespace zorvik
