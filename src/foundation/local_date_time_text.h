#pragma once

#include "foundation/instant.h"

#include <QString>
#include <memory>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace zorvik {

// Numeric dates and times for the user, always in Czech (cs_CZ) and in the machine's own
// time zone: "12.03.26 14:35". Prague-day texts go through ReminderDates instead.
enum class LocalTimeStyle { Short, Medium };

// Date and time ("12.03.26 14:35" or, medium, "12.03.26 14:35:07").
QString localDateTimeText(Instant t, LocalTimeStyle time = LocalTimeStyle::Short);
// Time of day only, with seconds ("14:35:07").
QString localTimeText(Instant t);
// The numeric date and short time of the user's locale ("14. 6. 2026 4:00" in Czech).
QString localNumericDateTimeText(Instant t);
// The instant in the best pattern of an ICU `skeleton` for `locale`.
QString localSkeletonText(Instant t, const icu::Locale &locale, const char *skeleton);
// The machine's time zone as it is now. ICU's default keeps the zone it found first, so
// a formatter of local times takes this one instead.
std::unique_ptr<icu::TimeZone> currentLocalTimeZone();

} // namespace zorvik
