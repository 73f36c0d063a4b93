/*
 * Parses Prague day keys and "day hh:mm" texts into instants.
 */
#pragma once

#include "foundation/prague_calendar.h"

#include <QStringList>

namespace zorvik {

// Midnight in Prague of "yyyy-MM-dd".
inline Instant pragueDay(const QString &key)
{
    return *PragueCalendar::parseDayKey(key);
}

// "2024-06-10 14:35" in Prague time.
inline Instant pragueAt(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    const QStringList hm = parts.value(1, QStringLiteral("00:00")).split(QLatin1Char(':'));
    // Without a time part the text reads as midnight; otherwise "14:35" adds 14·3600 + 35·60 =
    // 52500 seconds.
    return pragueDay(parts[0]).addingSeconds(hm[0].toInt() * 3600.0 + hm[1].toInt() * 60.0);
}

} // namespace zorvik
