#pragma once

#include "foundation/instant.h"
#include "foundation/prague_calendar.h"

#include <QString>
#include <memory>
#include <optional>
#include <unicode/gregocal.h>

namespace zorvik {

// The Prague calendar answered by an ICU calendar on every call. PragueCalendar
// computes the same answers from a table of Prague's offsets and comes here only
// for instants outside it and for month and week arithmetic.
class IcuPragueCalendar {
public:
    IcuPragueCalendar() = delete;

    // A new, independent calendar: Gregorian, cs_CZ, Europe/Prague, Monday first, at
    // least four days in the first week.
    static std::unique_ptr<icu::GregorianCalendar> make();
    // The ICU time of an instant. NaN would reach ICU's double-to-int conversions; it
    // is read as the reference date.
    static UDate udate(Instant t);

    static Instant startOfDay(Instant t);
    static Instant addingDays(Instant t, int days);
    static Instant addingMonths(Instant t, int months);
    static Instant addingYears(Instant t, int years);
    static int daysBetween(Instant from, Instant to);
    static int monthsBetween(Instant from, Instant to);
    static PragueDateFields fields(Instant t);
    static PragueWeek isoWeek(Instant t);
    static DateInterval weekInterval(Instant t);
    static DateInterval monthInterval(Instant t);
    static std::optional<Instant> dayStart(int year, int month, int day);
    static QString dayKey(Instant t);
};

} // namespace zorvik
