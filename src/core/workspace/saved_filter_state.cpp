/*
 * Stateless helpers for the saved-filter picker. They find the saved entry whose criteria equal
 * the current filter, look up an entry's criteria by id, and decide when saving may start or
 * finish.
 */
#include "core/workspace/saved_filter_state.h"

#include <algorithm>

namespace zorvik {

std::optional<QUuid> SavedFilterState::chosen(const QList<SavedMovementFilter> &filters, const MovementFilter &current)
{
    // Matches on the whole filter value; when several saved entries hold equal criteria, the first
    // in the list wins.
    const auto it = std::find_if(filters.begin(), filters.end(),
                                 [&](const SavedMovementFilter &saved) { return saved.filter == current; });
    return it == filters.end() ? std::nullopt : std::optional(it->id);
}

std::optional<MovementFilter> SavedFilterState::toLoad(const QList<SavedMovementFilter> &filters,
                                                       const std::optional<QUuid> &entry)
{
    if (!entry)
        return std::nullopt;
    const auto it = std::find_if(filters.begin(), filters.end(),
                                 [&](const SavedMovementFilter &saved) { return saved.id == *entry; });
    // An id that is no longer in the list gives nothing to load.
    return it == filters.end() ? std::nullopt : std::optional(it->filter);
}

bool SavedFilterState::canStartSaving(bool workspaceAvailable, const MovementFilter &current)
{
    // Saving cannot start while the current filter still has a validation message.
    return workspaceAvailable && !current.validationMessage();
}

SavedMovementFilter SavedFilterState::newFilter(const MovementFilter &current)
{
    // The new entry gets a fresh id and an empty name.
    return SavedMovementFilter{QUuid::createUuid(), QString(), current};
}

bool SavedFilterState::canSave(bool workspaceAvailable, const std::optional<QUuid> &scope,
                               const std::optional<QUuid> &activeAccount)
{
    // Compares the optionals directly, so two empty values count as equal here.
    return workspaceAvailable && scope == activeAccount;
}

bool SavedFilterState::scopeIsActive(const std::optional<QUuid> &scope, const std::optional<QUuid> &activeAccount)
{
    // Unlike `canSave`, both values must be present, so two empty values are not active.
    return scope && activeAccount && *scope == *activeAccount;
}

} // namespace zorvik
