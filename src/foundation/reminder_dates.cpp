#include "foundation/reminder_dates.h"

#include <cmath>
#include <unordered_map>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "foundation/icu_text.h"
#include "foundation/prague_calendar.h"

namespace zorvik {
namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale("cs", "CZ"), status);
    if (U_FAILURE(status))
        return nullptr;
    std::unique_ptr<icu::GregorianCalendar> calendar = ReminderDates::calendar();
    formatter->setTimeZone(calendar->getTimeZone());
    formatter->adoptCalendar(calendar.release());
    return formatter;
}

// Building a cs_CZ formatter loads its symbols, which is slow; formatting never changes
// the formatter (ICU formats on a copy of its calendar), so one per pattern and thread
// gives the same texts as a new one per call.
icu::SimpleDateFormat *formatterFor(const QString &pattern)
{
    thread_local std::unordered_map<QString, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    auto it = formatters.find(pattern);
    if (it != formatters.end())
        return it->second.get();
    // The application uses a handful of fixed patterns; anything beyond that is not kept.
    if (formatters.size() >= 64)
        formatters.clear();
    std::unique_ptr<icu::SimpleDateFormat> formatter = makeFormatter(pattern);
    if (!formatter)
        return nullptr;
    return formatters.emplace(pattern, std::move(formatter)).first->second.get();
}

} // namespace

std::unique_ptr<icu::GregorianCalendar> ReminderDates::calendar() { return PragueCalendar::make(); }

QString ReminderDates::text(Instant date, const QString &format)
{
    icu::SimpleDateFormat *formatter = formatterFor(format);
    if (!formatter)
        return QString();
    UDate udate = date.toUDate();
    if (std::isnan(udate))
        udate = Instant().toUDate();
    icu::UnicodeString out;
    formatter->format(udate, out);
    return fromIcu(out);
}

std::array<Instant, 42> ReminderDates::monthDays(Instant date)
{
    const Instant monthStart = PragueCalendar::monthInterval(date).start;
    const int weekday = PragueCalendar::fields(monthStart).weekday;
    const Instant gridStart = PragueCalendar::addingDays(monthStart, -((weekday + 5) % 7));
    std::array<Instant, 42> days;
    // Each day is stepped from the grid start, so a daylight-saving change cannot shift later days.
    for (int i = 0; i < 42; ++i)
        days[i] = PragueCalendar::addingDays(gridStart, i);
    return days;
}

} // namespace zorvik
