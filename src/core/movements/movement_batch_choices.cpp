/*
 * Picks the selected rows out of a plain list or a list view, either with repeats or once per id.
 * It then narrows the category list to active ones whose kind accepts every selected shown amount.
 * A batch target is kept only while it is still among those choices.
 */
#include "core/movements/movement_batch_choices.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/movements/movement_list_view.h"
#include "foundation/text_set_lookup.h"

#include <algorithm>

namespace zorvik {

namespace {

// An empty selection returns at once, before any lookup is built.
template <typename Rows>
QList<VurTransaction> rowsIn(const Rows &rows, const QSet<QString> &selected)
{
    QList<VurTransaction> found;
    if (selected.isEmpty())
        return found;
    // Most rows are not selected: they are turned away without hashing their ids.
    const TextSetLookup lookup(selected);
    for (const VurTransaction &row : rows)
        if (lookup.contains(row.id))
            found.append(row);
    return found;
}

template <typename Rows>
QList<VurTransaction> shownIn(const Rows &rows, const QSet<QString> &selected)
{
    QList<VurTransaction> shown;
    QSet<QString> seen;
    // The first row with a given id wins and later rows with the same id are dropped, so display
    // order is kept.
    for (const VurTransaction &row : rowsIn(rows, selected))
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            shown.append(row);
        }
    return shown;
}

} // namespace

QList<VurTransaction> MovementBatchChoices::selectedRows(const QList<VurTransaction> &rows,
                                                         const QSet<QString> &selected)
{
    return rowsIn(rows, selected);
}

QList<VurTransaction> MovementBatchChoices::selectedRows(const MovementTransactionsView &rows,
                                                         const QSet<QString> &selected)
{
    return rowsIn(rows, selected);
}

QList<VurTransaction> MovementBatchChoices::selectedShown(const QList<VurTransaction> &rows,
                                                          const QSet<QString> &selected)
{
    return shownIn(rows, selected);
}

QList<VurTransaction> MovementBatchChoices::selectedShown(const MovementTransactionsView &rows,
                                                          const QSet<QString> &selected)
{
    return shownIn(rows, selected);
}

QList<CategoryValue> MovementBatchChoices::categories(const QList<VurTransaction> &rows, const QSet<QString> &selected,
                                                      const QList<CategoryValue> &categories)
{
    // Uses selectedShown, so a movement repeated in the rows is judged once.
    const QList<VurTransaction> shown = selectedShown(rows, selected);
    QList<CategoryValue> choices;
    for (const CategoryValue &category : categories)
        if (!category.isArchived && std::all_of(shown.begin(), shown.end(), [&category](const VurTransaction &row) {
                return accepts(category.kind, row.amount);
            }))
            choices.append(category);
    return choices;
}

std::optional<QString> MovementBatchChoices::keptTarget(const std::optional<QString> &target,
                                                        const QList<CategoryValue> &choices)
{
    // An unset target stays unset, and a target whose id is not among the choices becomes none.
    if (target && std::any_of(choices.begin(), choices.end(),
                              [&target](const CategoryValue &category) { return category.id == *target; }))
        return target;
    return std::nullopt;
}

} // namespace zorvik
