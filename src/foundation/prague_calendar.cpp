#include "foundation/prague_calendar.h"

#include "foundation/icu_prague_calendar.h"
#include "foundation/text_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unicode/basictz.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <vector>

namespace zorvik {
namespace {

constexpr double msPerDay = 86400000.0;
constexpr qint64 secondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date; months and days out of range
// roll over like a lenient calendar's.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    year += (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
    month = ((month - 1) % 12 + 12) % 12 + 1;
    const qint64 y = month <= 2 ? year - 1 : year;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

PragueDateFields civilFromDays(qint64 days)
{
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    // 1970-01-01 was a Thursday; Sunday counts as 1.
    const int weekday = int(((days + 4) % 7 + 7) % 7) + 1;
    return {year, month, day, weekday};
}

// Prague's UTC offsets from 1850 to 2400, read once from ICU's rules of the zone, and
// looked up the way ICU's calendar does: an instant takes the offset of the last
// change at or before its whole second; a wall time is read like a lenient calendar
// reads it (a skipped time with the offset before the change, a repeated one as the
// later of the two).
class PragueOffsets {
public:
    static const PragueOffsets &instance()
    {
        static const PragueOffsets offsets;
        return offsets;
    }

    std::optional<int> atUtc(double utcMs) const
    {
        const double second = std::floor(utcMs / 1000.0);
        if (m_changeAt.empty() || !(second >= double(m_changeAt.front()) && second < double(m_end)))
            return std::nullopt;
        const auto after = std::upper_bound(m_changeAt.begin(), m_changeAt.end(), qint64(second));
        return m_offsetMs[std::size_t(after - m_changeAt.begin() - 1)];
    }

    std::optional<int> atWall(double wallMs) const
    {
        const double second = std::floor(wallMs / 1000.0);
        // A day of margin at the end, where the next change is not in the table.
        if (m_changeAt.empty()
            || !(second >= double(m_wallChangeAt.front()) && second < double(m_end - secondsPerDay)))
            return std::nullopt;
        const auto after = std::upper_bound(m_wallChangeAt.begin(), m_wallChangeAt.end(), qint64(second));
        return m_offsetMs[std::size_t(after - m_wallChangeAt.begin() - 1)];
    }

private:
    PragueOffsets()
    {
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"Europe/Prague")));
        const auto *rules = dynamic_cast<const icu::BasicTimeZone *>(zone.get());
        if (!rules)
            return;
        const double begin = double(daysFromCivil(1850, 1, 1)) * msPerDay;
        const double end = double(daysFromCivil(2400, 1, 1)) * msPerDay;
        const auto offsetAt = [&](double ms) -> std::optional<int> {
            UErrorCode status = U_ZERO_ERROR;
            int32_t raw = 0;
            int32_t dst = 0;
            zone->getOffset(ms, false, raw, dst, status);
            return U_SUCCESS(status) ? std::optional<int>(raw + dst) : std::nullopt;
        };
        const auto first = offsetAt(begin);
        if (!first)
            return;
        add(qint64(begin / 1000.0), *first);
        icu::TimeZoneTransition transition;
        double from = begin;
        while (rules->getNextTransition(from, false, transition) && transition.getTime() < end) {
            from = transition.getTime();
            const int offset = transition.getTo()->getRawOffset() + transition.getTo()->getDSTSavings();
            // Only whole-second changes that the zone's own lookups agree with; anything
            // else and every answer comes from ICU.
            if (std::fmod(from, 1000.0) != 0 || offsetAt(from) != offset || offsetAt(from - 1) != m_offsetMs.back()) {
                m_changeAt.clear();
                return;
            }
            add(qint64(from / 1000.0), offset);
        }
        if (!std::is_sorted(m_wallChangeAt.begin(), m_wallChangeAt.end())) {
            m_changeAt.clear();
            return;
        }
        m_end = qint64(end / 1000.0);
    }

    void add(qint64 second, int offsetMs)
    {
        m_changeAt.push_back(second);
        m_wallChangeAt.push_back(second + offsetMs / 1000);
        m_offsetMs.push_back(offsetMs);
    }

    std::vector<qint64> m_changeAt;     // UTC second from which the offset holds
    std::vector<qint64> m_wallChangeAt; // the same moment on Prague's clock after the change
    std::vector<int> m_offsetMs;
    qint64 m_end = 0;
};

// An instant seen on Prague's clock, split as ICU's calendar splits it.
struct Local {
    qint64 day;      // days since 1970-01-01
    int millisInDay; // whole milliseconds since midnight
    int offset;
};

std::optional<Local> local(double utcMs)
{
    const auto offset = PragueOffsets::instance().atUtc(utcMs);
    if (!offset)
        return std::nullopt;
    const double wall = utcMs + *offset;
    const double day = std::floor(wall / msPerDay);
    return Local{qint64(day), int(wall - day * msPerDay), *offset};
}

// Midnight starting a Prague day.
std::optional<double> midnight(qint64 day)
{
    const double wall = double(day) * msPerDay;
    const auto offset = PragueOffsets::instance().atWall(wall);
    if (!offset)
        return std::nullopt;
    return wall - *offset;
}

// Adds days keeping the wall time, with the same steps and the same rounding as ICU's
// Calendar::add, so even a result in a skipped or repeated hour is the same.
std::optional<double> addDays(double utcMs, int days)
{
    if (days == 0)
        return utcMs;
    const auto before = local(utcMs);
    const double moved = utcMs + double(days) * msPerDay;
    auto after = local(moved);
    if (!before || !after)
        return std::nullopt;
    if (after->millisInDay == before->millisInDay || after->offset == before->offset)
        return moved;
    int adjustment = before->offset - after->offset;
    adjustment = adjustment >= 0 ? adjustment % int(msPerDay) : -(-adjustment % int(msPerDay));
    double result = moved;
    if (adjustment != 0) {
        result = moved + adjustment;
        after = local(result);
        if (!after)
            return std::nullopt;
    }
    if (after->millisInDay != before->millisInDay && adjustment < 0)
        result = moved;
    return result;
}

// Whole days from one instant to another, as ICU's fieldDifference counts them: the
// furthest day step from `from` that does not pass `to`.
std::optional<int> daysFrom(double from, double to)
{
    if (from == to)
        return 0;
    const auto start = local(from);
    const auto end = local(to);
    if (!start || !end)
        return std::nullopt;
    const bool forward = from < to;
    const int step = forward ? 1 : -1;
    const auto passes = [&](int n) -> std::optional<bool> {
        const auto moved = addDays(from, n);
        if (!moved)
            return std::nullopt;
        return forward ? *moved > to : *moved < to;
    };
    // The difference of day numbers is right but for the time of day: one step either way.
    int n = int(end->day - start->day);
    if (forward ? n < 0 : n > 0)
        n = 0;
    for (;;) {
        const auto over = passes(n);
        if (!over)
            return std::nullopt;
        if (!*over)
            break;
        n -= step;
    }
    for (;;) {
        const auto over = passes(n + step);
        if (!over)
            return std::nullopt;
        if (*over)
            return n;
        n += step;
    }
}

void appendPadded(QString &out, int value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out.append(QLatin1Char('0'));
    out.append(digits);
}

} // namespace

std::unique_ptr<icu::GregorianCalendar> PragueCalendar::make()
{
    return IcuPragueCalendar::make();
}

Instant PragueCalendar::startOfDay(Instant t)
{
    if (const auto here = local(IcuPragueCalendar::udate(t)))
        if (const auto start = midnight(here->day))
            return Instant::fromUDate(*start);
    return IcuPragueCalendar::startOfDay(t);
}

Instant PragueCalendar::addingDays(Instant t, int days)
{
    if (const auto moved = addDays(IcuPragueCalendar::udate(t), days))
        return Instant::fromUDate(*moved);
    return IcuPragueCalendar::addingDays(t, days);
}

Instant PragueCalendar::addingMonths(Instant t, int months)
{
    return IcuPragueCalendar::addingMonths(t, months);
}

Instant PragueCalendar::addingYears(Instant t, int years)
{
    return IcuPragueCalendar::addingYears(t, years);
}

int PragueCalendar::daysBetween(Instant from, Instant to)
{
    if (const auto days = daysFrom(IcuPragueCalendar::udate(from), IcuPragueCalendar::udate(to)))
        return *days;
    return IcuPragueCalendar::daysBetween(from, to);
}

int PragueCalendar::monthsBetween(Instant from, Instant to)
{
    // ICU's own difference searches with many additions. Forward between whole seconds
    // (day starts, as plans use it) the months between the two dates are right but for
    // the day and time, so one addition settles it; ICU answers everything else, with its
    // own rounding of fractions and its backward search.
    const double a = from.secondsSinceReference();
    const double b = to.secondsSinceReference();
    if (!(a <= b) || std::trunc(a) != a || std::trunc(b) != b)
        return IcuPragueCalendar::monthsBetween(from, to);
    const PragueDateFields start = fields(from);
    const PragueDateFields end = fields(to);
    const qint64 months = (qint64(end.year) - start.year) * 12 + (end.month - start.month);
    if (months > std::numeric_limits<int>::max() / 2)
        return IcuPragueCalendar::monthsBetween(from, to);
    const int n = int(months);
    return n > 0 && addingMonths(from, n) > to ? n - 1 : n;
}

PragueDateFields PragueCalendar::fields(Instant t)
{
    if (const auto here = local(IcuPragueCalendar::udate(t)))
        return civilFromDays(here->day);
    return IcuPragueCalendar::fields(t);
}

PragueWeek PragueCalendar::isoWeek(Instant t)
{
    return IcuPragueCalendar::isoWeek(t);
}

DateInterval PragueCalendar::weekInterval(Instant t)
{
    return IcuPragueCalendar::weekInterval(t);
}

DateInterval PragueCalendar::monthInterval(Instant t)
{
    return IcuPragueCalendar::monthInterval(t);
}

std::optional<Instant> PragueCalendar::dayStart(int year, int month, int day)
{
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        const qint64 number = daysFromCivil(year, month, day);
        const PragueDateFields f = civilFromDays(number);
        // 30 February would roll into March: such a day does not exist.
        if (f.month != month)
            return std::nullopt;
        if (const auto start = midnight(number))
            return Instant::fromUDate(*start);
    }
    return IcuPragueCalendar::dayStart(year, month, day);
}

QString PragueCalendar::dayKey(Instant t)
{
    if (const auto here = local(IcuPragueCalendar::udate(t))) {
        const PragueDateFields f = civilFromDays(here->day);
        return formatDayKey(f.year, f.month, f.day);
    }
    return IcuPragueCalendar::dayKey(t);
}

QString PragueCalendar::formatDayKey(int year, int month, int day)
{
    QString key;
    key.reserve(10);
    appendPadded(key, year, 4);
    key.append(QLatin1Char('-'));
    appendPadded(key, month, 2);
    key.append(QLatin1Char('-'));
    appendPadded(key, day, 2);
    return key;
}

std::optional<Instant> PragueCalendar::parseDayKey(QStringView text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return std::nullopt;
    const int year = asciiNumber(text, 0, 4);
    const int month = asciiNumber(text, 5, 2);
    const int day = asciiNumber(text, 8, 2);
    // Year 0000 would be 1 BC, which dayKey writes as 0001: no canonical key names it.
    if (year < 1 || month < 0 || day < 0)
        return std::nullopt;
    return dayStart(year, month, day);
}

} // namespace zorvik
