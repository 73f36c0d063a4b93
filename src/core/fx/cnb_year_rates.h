#pragma once

#include "core/fx/cnb_daily_rates.h"

#include <QList>

namespace zorvik {

// One ČNB year file: one ticket per publication day, ascending by `rateDate`, each
// requested for its own day and carrying the record's `fetchedAt`.
struct CNBYearRates {
    qint64 year = 0;
    QList<CNBDailyRates> packets;
    Instant fetchedAt;

    friend bool operator==(const CNBYearRates &, const CNBYearRates &) = default;

    // Throws CNBError::invalidData when an invariant of the record does not hold.
    void validate() const;

    // Keys "year", "packets", "fetchedAt"; reading checks JSON types only.
    JsonValue toJson() const;
    static std::optional<CNBYearRates> fromJson(const JsonValue &value);
};

} // namespace zorvik
