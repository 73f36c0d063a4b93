#pragma once

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <unicode/gregocal.h>

#include "foundation/instant.h"

namespace zorvik {

// Civil fields of an instant in Prague. `year` is the proleptic (extended) year,
// `month` 1-12, `day` 1-31, `weekday` 1 = Sunday, 2 = Monday, ... 7 = Saturday.
struct PragueDateFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;
    friend bool operator==(const PragueDateFields &, const PragueDateFields &) = default;
};

// ISO 8601 week: the week-based year and the week number within it.
struct PragueWeek {
    int yearForWeekOfYear = 0;
    int weekOfYear = 0;
    friend bool operator==(const PragueWeek &, const PragueWeek &) = default;
};

// Half-open interval [start, end).
struct DateInterval {
    Instant start;
    Instant end;
    double duration() const { return end.secondsSince(start); }
    friend bool operator==(const DateInterval &, const DateInterval &) = default;
};

// The application's calendar: Gregorian, cs_CZ, Europe/Prague, Monday first, at least
// four days in the first week, so days, weeks and months are Prague's whatever the
// machine's own time zone is. Day steps are calendar steps (wall time kept across
// daylight-saving changes). Every answer equals an ICU calendar's (IcuPragueCalendar);
// days between 1850 and 2400 are computed from Prague's offsets read once from ICU,
// since whole histories are counted in days and an ICU calendar per call is slow.
class PragueCalendar {
public:
    PragueCalendar() = delete;

    // A new, independent calendar with the settings above.
    static std::unique_ptr<icu::GregorianCalendar> make();

    static Instant startOfDay(Instant t);
    static Instant addingDays(Instant t, int days);
    // Without wrapping: 31 January + 1 month is the last day of February.
    static Instant addingMonths(Instant t, int months);
    static Instant addingYears(Instant t, int years);
    // Whole calendar days from `from` to `to` (negative when `to` is earlier).
    static int daysBetween(Instant from, Instant to);
    // Whole calendar months from `from` to `to` (negative when `to` is earlier); 0 when
    // the calendar cannot count them.
    static int monthsBetween(Instant from, Instant to);

    static PragueDateFields fields(Instant t);
    static PragueWeek isoWeek(Instant t);
    // Monday 00:00 to the next Monday 00:00.
    static DateInterval weekInterval(Instant t);
    static DateInterval monthInterval(Instant t);

    // Midnight of that Prague day; empty for a day that does not exist (2023-02-30).
    static std::optional<Instant> dayStart(int year, int month, int day);

    // Day key "yyyy-MM-dd" of the Prague day the instant falls in.
    static QString dayKey(Instant t);
    // The key of a day given by its fields; the year has at least four digits.
    static QString formatDayKey(int year, int month, int day);
    // Only the canonical spelling of an existing day: exactly "dddd-dd-dd" in ASCII
    // digits, nothing before or after. Gives the start of that Prague day.
    static std::optional<Instant> parseDayKey(QStringView text);
};

} // namespace zorvik
