/*
 * Sums the amounts of the selected movements per currency in one pass over the rows, skipping rows
 * that are not selected, have a NaN amount or repeat an id already counted. Because the
 * per-currency entries live in a std::map keyed by currency code, the returned list comes out
 * sorted by code without a separate sort.
 */
#include "core/movements/movement_selection_total.h"

#include "core/bank/vur_transaction.h"
#include "foundation/text_set_lookup.h"

#include <map>

namespace zorvik {

QList<MovementSelectionTotal> MovementSelectionTotal::make(const QList<VurTransaction> &rows,
                                                           const QSet<QString> &selectedIDs)
{
    std::map<QString, MovementSelectionTotal> byCurrency;
    // An empty selection returns before the lookup is built, so no row is visited.
    if (selectedIDs.isEmpty())
        return {};
    // Guards against rows sharing an id: two rows with id A and amount 10 each give 10 and count
    // 1, not 20 and 2.
    QSet<QString> counted;
    // A thousand selected among a hundred thousand rows: most ids are turned away unhashed.
    const TextSetLookup selected(selectedIDs);
    for (const VurTransaction &movement : rows) {
        if (!selected.contains(movement.id) || movement.amount.isNaN() || counted.contains(movement.id))
            continue;
        counted.insert(movement.id);
        // try_emplace creates a zero-count entry the first time a currency is seen and otherwise
        // hands back the existing one, so each currency gets exactly one entry.
        auto &entry = byCurrency.try_emplace(movement.currency, MovementSelectionTotal{movement.currency, {}, 0})
                          .first->second;
        entry.amount += movement.amount;
        ++entry.count;
    }
    QList<MovementSelectionTotal> result;
    for (auto &[code, entry] : byCurrency)
        result.append(entry);
    return result;
}

} // namespace zorvik
