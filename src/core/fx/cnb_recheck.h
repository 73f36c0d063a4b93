#pragma once

#include "foundation/instant.h"

#include <optional>

namespace zorvik {

// When the ČNB is asked again: the spacing of checks around the weekday publication.
class CNBRecheck {
public:
    CNBRecheck() = delete;

    static constexpr double manualSpacing = 60;
    static constexpr double spacing = 4 * 3600;
    static constexpr double missingTodaySpacing = 30 * 60;

    // 14:35 Prague on the day of `date`; a wall time that does not exist moves forward.
    static std::optional<Instant> publicationInstant(Instant date);
    static bool isWeekend(Instant date);
    // When today (the day of `today`) is next due after the check at `last`: at once
    // after the publication, then every 4 hours once today's ticket is there, else
    // every 30 minutes. `userInitiated` shortens every spacing to a minute.
    static Instant todayDue(Instant today, Instant last, bool userInitiated, bool hasTodaysTicket);
};

} // namespace zorvik
