#pragma once

#include <QString>
#include <array>
#include <memory>
#include <unicode/gregocal.h>

#include "foundation/instant.h"

namespace zorvik {

// The application's calendar and the formatter of its date texts: a day, week or month
// is always the civil one in Prague (see PragueCalendar for the day and month steps).
class ReminderDates {
public:
    ReminderDates() = delete;

    // `calendar`: a new Gregorian calendar, cs_CZ, Europe/Prague, Monday first, at least
    // four days in the first week (ISO week numbers). The caller owns and may change it.
    static std::unique_ptr<icu::GregorianCalendar> calendar();

    // `text(_:format:)`: the instant in an LDML date pattern ("d. MMMM yyyy", "LLLL"),
    // cs_CZ, Prague time. The pattern is used verbatim, never as a skeleton.
    static QString text(Instant date, const QString &format);

    // `monthDays(_:)`: the 42 Prague midnights of the six-week grid (Monday to Sunday)
    // of the month that contains the instant.
    static std::array<Instant, 42> monthDays(Instant date);
};

} // namespace zorvik
