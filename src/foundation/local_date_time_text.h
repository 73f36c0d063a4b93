#pragma once

#include "foundation/instant.h"

#include <QString>

namespace zorvik {

// Numeric dates and times for the user, always in Czech (cs_CZ) and in the machine's own
// time zone: "12.03.26 14:35". Prague-day texts go through ReminderDates instead.
enum class LocalTimeStyle { Short, Medium };

// Date and time ("12.03.26 14:35" or, medium, "12.03.26 14:35:07").
QString localDateTimeText(Instant t, LocalTimeStyle time = LocalTimeStyle::Short);
// Time of day only, with seconds ("14:35:07").
QString localTimeText(Instant t);

} // namespace zorvik
