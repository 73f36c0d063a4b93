#include "core/fx/cnb_dates.h"

#include "foundation/icu_text.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace zorvik {

namespace {

// "dd.MM.yyyy": the canonical text is exactly two, two and four ASCII digits of an
// existing day, year 1 or later (an earlier one would format as another era's year).
std::optional<Instant> parseTicketDate(QStringView text)
{
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    const int day = asciiNumber(text, 0, 2);
    const int month = asciiNumber(text, 3, 2);
    const int year = asciiNumber(text, 6, 4);
    if (day < 0 || month < 0 || year < 1)
        return std::nullopt;
    return PragueCalendar::dayStart(year, month, day);
}

// Any other pattern: parse strictly, then require the formatted result to be the input.
std::optional<Instant> parseWithFormatter(QStringView text, const QString &format)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(toIcu(format), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::unique_ptr<icu::GregorianCalendar> calendar = ReminderDates::calendar();
    formatter.setTimeZone(calendar->getTimeZone());
    formatter.adoptCalendar(calendar.release());
    formatter.setLenient(false);
    const icu::UnicodeString input = toIcu(text);
    icu::ParsePosition position(0);
    const UDate parsed = formatter.parse(input, position);
    if (position.getIndex() == 0 || position.getErrorIndex() >= 0)
        return std::nullopt;
    icu::UnicodeString back;
    formatter.format(parsed, back);
    if (back != input)
        return std::nullopt;
    return PragueCalendar::startOfDay(Instant::fromUDate(parsed));
}

} // namespace

std::optional<Instant> CNBDates::parse(QStringView text, const QString &format)
{
    // The two patterns the application reads are checked directly: the cache reads two
    // per stored ticket at start-up, and a formatter per call would dominate that.
    if (format == QLatin1String("yyyy-MM-dd"))
        return PragueCalendar::parseDayKey(text);
    if (format == QLatin1String("dd.MM.yyyy"))
        return parseTicketDate(text);
    return parseWithFormatter(text, format);
}

} // namespace zorvik
