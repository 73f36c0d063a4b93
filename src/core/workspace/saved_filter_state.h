#pragma once

#include "core/workspace/saved_movement_filter.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace zorvik {

// What the saved-filter controls and sheets offer for the account's saved filters and
// the filter in force. The widgets only bind these.
struct SavedFilterState {
    // The first saved filter equal to `current` in every field, instants exactly.
    static std::optional<QUuid> chosen(const QList<SavedMovementFilter> &filters, const MovementFilter &current);
    // The conditions to hand over when an entry is picked; none for "Uložené filtry".
    static std::optional<MovementFilter> toLoad(const QList<SavedMovementFilter> &filters,
                                                const std::optional<QUuid> &entry);
    static bool canStartSaving(bool workspaceAvailable, const MovementFilter &current);
    // A fresh id, no name and the conditions exactly as they are in force.
    static SavedMovementFilter newFilter(const MovementFilter &current);
    // The editor's "Uložit": two missing accounts count as the same.
    static bool canSave(bool workspaceAvailable, const std::optional<QUuid> &scope,
                        const std::optional<QUuid> &activeAccount);
    // A write may run only for the account that is still active.
    static bool scopeIsActive(const std::optional<QUuid> &scope, const std::optional<QUuid> &activeAccount);
};

} // namespace zorvik
