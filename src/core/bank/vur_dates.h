#pragma once

#include "foundation/instant.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// Day keys "yyyy-MM-dd" in the Prague calendar, whatever the machine's time zone.
struct VurDates {
    // Only the canonical spelling of an existing day, optionally followed by a UTC
    // offset (+0100, +01:00, -0530) that is checked but never moves the day.
    // Gives the start of that Prague day.
    static std::optional<Instant> parse(QStringView text);
    // The Prague day the instant falls in.
    static QString string(Instant instant);
};

} // namespace zorvik
