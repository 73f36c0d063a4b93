/*
 * Builds, tests and combines HistoryChange values, folding a later change into an earlier one so
 * that each movement id ends in exactly one of added, changed or removed.
 */
#include "core/history/history_change.h"

namespace zorvik {

HistoryChange HistoryChange::everything()
{
    HistoryChange change;
    change.wholeHistory = true;
    // Every flag is set, so any listener that checks only its own flag still reads everything
    // again.
    change.account = change.categories = change.rules = change.reserves = change.coverage = change.syncMeta = true;
    return change;
}

bool HistoryChange::isEmpty() const
{
    // wholeHistory counts here through touchesMovements(), so everything() is never empty.
    return !touchesMovements() && !account && !categories && !rules && !reserves && !coverage && !syncMeta;
}

QSet<QString> HistoryChange::movementIDs() const
{
    QSet<QString> ids = added;
    ids.unite(changed);
    ids.unite(removed);
    return ids;
}

void HistoryChange::merge(const HistoryChange &later)
{
    // Example: earlier removed {a}, later added {a}: "a" leaves removed and joins changed.
    for (const QString &id : later.added) {
        // Removed, then added again: present before and after, so changed.
        if (removed.remove(id))
            changed.insert(id);
        else
            added.insert(id);
    }
    for (const QString &id : later.changed) {
        // An id added earlier and changed later stays only in added, since it was not there before
        // either change.
        if (!added.contains(id))
            changed.insert(id);
    }
    for (const QString &id : later.removed) {
        changed.remove(id);
        // Added and removed again: never there as far as the earlier state knew.
        if (!added.remove(id))
            removed.insert(id);
    }
    account |= later.account;
    categories |= later.categories;
    rules |= later.rules;
    reserves |= later.reserves;
    coverage |= later.coverage;
    syncMeta |= later.syncMeta;
    wholeHistory |= later.wholeHistory;
    // The revision is taken from the later change, not the larger of the two.
    revision = later.revision;
}

} // namespace zorvik
