#include "core/movements/movement_filter.h"

#include "foundation/prague_calendar.h"
#include "platform/clock.h"

namespace zorvik {

MovementFilter::MovementFilter() : MovementFilter(systemClock().now()) {}

MovementFilter::MovementFilter(Instant now) : from(PragueCalendar::monthInterval(now).start), through(now) {}

} // namespace zorvik
