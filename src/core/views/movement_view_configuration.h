#pragma once

#include "core/movements/movement_column_customization.h"
#include "core/movements/movement_sort_order.h"
#include "core/views/movement_view_profile.h"

namespace zorvik {

// Translates between the movements table's state and a work-view snapshot.
namespace MovementViewConfiguration {

// The built-in view as it stands at `now` (its filter and dates depend on the moment).
MovementViewSnapshot builtin(MovementViewProfile::Builtin view, Instant now);

// The table's state as a valid snapshot. Comparators on keys that are no sort field are
// dropped; none left sorts by date, newest first. Throws the snapshot's validation error.
MovementViewSnapshot capture(const MovementFilter &filter, MovementViewSnapshot::Membership membership,
                             const MovementSortOrder &sort, const MovementColumnCustomization &columns,
                             MovementTableDensity density);

// The table's sort order of a snapshot, in its order.
MovementSortOrder sort(const MovementViewSnapshot &snapshot);

} // namespace MovementViewConfiguration

} // namespace zorvik
