#include "core/bank/vur_dates.h"

#include "foundation/prague_calendar.h"

namespace zorvik {
namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// "+hhmm", "+hh:mm" or the same with "-"; nothing before or after.
bool isUtcOffset(QStringView rest)
{
    if (rest.size() != 5 && rest.size() != 6)
        return false;
    if (rest.at(0) != QLatin1Char('+') && rest.at(0) != QLatin1Char('-'))
        return false;
    if (!isAsciiDigit(rest.at(1)) || !isAsciiDigit(rest.at(2)))
        return false;
    qsizetype i = 3;
    if (rest.size() == 6) {
        if (rest.at(3) != QLatin1Char(':'))
            return false;
        i = 4;
    }
    return isAsciiDigit(rest.at(i)) && isAsciiDigit(rest.at(i + 1));
}

} // namespace

std::optional<Instant> VurDates::parse(QStringView text)
{
    if (text.size() < 10)
        return std::nullopt;
    const QStringView head = text.left(10);
    const QStringView rest = text.mid(10);
    if (!rest.isEmpty() && !isUtcOffset(rest))
        return std::nullopt;
    // The calendar's key reader takes the canonical spelling of an existing day only.
    return PragueCalendar::parseDayKey(head);
}

QString VurDates::string(Instant instant)
{
    return PragueCalendar::dayKey(instant);
}

} // namespace zorvik
