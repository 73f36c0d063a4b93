#pragma once

#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QString>

namespace zorvik {

// The payments the active account should expect soon.
struct ExpenseForecast {
    // One expected payment: one due day of one plan item.
    struct Occurrence {
        enum class Source { subscription, manual };

        // "service:" + service id, or "manual:" + upper-case expense UUID; then "|"
        // and the Prague day key. Stable while the item and the day stay.
        QString id;
        QString title;
        Decimal amount; // positive
        QString currency;
        Instant date; // the Prague midnight that begins the due day
        Source source = Source::manual;

        friend bool operator==(const Occurrence &, const Occurrence &) = default;
    };
};

} // namespace zorvik
