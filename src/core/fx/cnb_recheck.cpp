/*
 * Schedules rechecks around the weekday publication at 14:35 Prague time: publicationInstant
 * builds that wall time with an ICU Prague calendar, isWeekend tests the weekday, and todayDue
 * combines both with the spacing constants.
 */
#include "core/fx/cnb_recheck.h"

#include "foundation/prague_calendar.h"

#include <algorithm>
#include <unicode/gregocal.h>

namespace zorvik {

std::optional<Instant> CNBRecheck::publicationInstant(Instant date)
{
    std::unique_ptr<icu::GregorianCalendar> calendar = PragueCalendar::make();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(PragueCalendar::startOfDay(date).toUDate(), status);
    calendar->set(UCAL_HOUR_OF_DAY, 14);
    calendar->set(UCAL_MINUTE, 35);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate result = calendar->getTime(status);
    // On an ICU error there is no time, and todayDue falls back to the plain spacing.
    if (U_FAILURE(status))
        return std::nullopt;
    return Instant::fromUDate(result);
}

bool CNBRecheck::isWeekend(Instant date)
{
    const int weekday = PragueCalendar::fields(date).weekday;
    return weekday == UCAL_SATURDAY || weekday == UCAL_SUNDAY;
}

Instant CNBRecheck::todayDue(Instant today, Instant last, bool userInitiated, bool hasTodaysTicket)
{
    if (userInitiated)
        return last.addingSeconds(manualSpacing);
    if (isWeekend(today))
        return last.addingSeconds(spacing);
    const std::optional<Instant> publication = publicationInstant(today);
    if (!publication)
        return last.addingSeconds(spacing);
    // A check made before publication waits for whichever comes first: a check at 13:00 gives
    // min(14:35, 17:00), which is 14:35.
    if (last < *publication)
        return std::min(*publication, last.addingSeconds(spacing));
    return last.addingSeconds(hasTodaysTicket ? spacing : missingTodaySpacing);
}

} // namespace zorvik
