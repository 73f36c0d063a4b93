/*
 * Names, parses and titles expense frequencies and computes their due days inside a window.
 * dates() counts each candidate from the anchor's day in whole steps (days for weekly, months
 * otherwise) and starts just before the window. Because every step is counted from the anchor
 * rather than from the previous date, short months cause no drift.
 */
#include "core/forecast/expense_frequency.h"

#include <algorithm>

namespace zorvik {

QString rawValue(ExpenseFrequency frequency)
{
    switch (frequency) {
    case ExpenseFrequency::weekly: return QStringLiteral("weekly");
    case ExpenseFrequency::quarterly: return QStringLiteral("quarterly");
    case ExpenseFrequency::yearly: return QStringLiteral("yearly");
    // monthly falls through to the return after the switch, which also covers any value outside
    // the enum.
    case ExpenseFrequency::monthly: break;
    }
    return QStringLiteral("monthly");
}

std::optional<ExpenseFrequency> expenseFrequencyFromRaw(QStringView raw)
{
    // Compares against rawValue of each frequency, so parsing and writing use the same strings,
    // case-sensitively.
    for (const ExpenseFrequency frequency : allExpenseFrequencies) {
        if (raw == rawValue(frequency))
            return frequency;
    }
    return std::nullopt;
}

QString title(ExpenseFrequency frequency)
{
    switch (frequency) {
    case ExpenseFrequency::weekly: return QStringLiteral("Týdně");
    case ExpenseFrequency::quarterly: return QStringLiteral("Čtvrtletně");
    case ExpenseFrequency::yearly: return QStringLiteral("Ročně");
    case ExpenseFrequency::monthly: break;
    }
    return QStringLiteral("Měsíčně");
}

QList<Instant> dates(ExpenseFrequency frequency, Instant anchor, const DateInterval &interval,
                     bool startsAfterAnchor)
{
    // At most this many steps are tried: enough to pass any window in use (90 days).
    constexpr int candidates = 96;
    const bool weekly = frequency == ExpenseFrequency::weekly;
    // The step is in days for weekly (7) and in months otherwise: 1, 3 or 12.
    const int step = weekly ? 7 : frequency == ExpenseFrequency::quarterly ? 3
                                : frequency == ExpenseFrequency::yearly  ? 12
                                                                         : 1;
    const Instant day = PragueCalendar::startOfDay(anchor);
    const int elapsed = weekly ? PragueCalendar::daysBetween(day, interval.start)
                               : PragueCalendar::monthsBetween(day, interval.start);
    // One step early, so months of unequal length cannot skip a due day.
    const int first = std::max(startsAfterAnchor ? 1 : 0, elapsed / step - 1);
    QList<Instant> result;
    // At most 96 steps are tried; the break usually ends the loop much sooner.
    for (int k = first; k < first + candidates; ++k) {
        const Instant candidate = weekly ? PragueCalendar::addingDays(day, k * step)
                                         : PragueCalendar::addingMonths(day, k * step);
        // Candidates ascend: none after this one can fall inside.
        if (candidate >= interval.end)
            break;
        // Candidates before the window start are tried but dropped.
        if (candidate >= interval.start)
            result.append(candidate);
    }
    return result;
}

} // namespace zorvik
