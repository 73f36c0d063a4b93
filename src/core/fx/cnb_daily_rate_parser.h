#pragma once

#include "core/fx/cnb_daily_rates.h"

#include <QByteArray>

namespace zorvik {

// The strict reader of one downloaded daily ticket: the whole text is taken or refused.
class CNBDailyRateParser {
public:
    CNBDailyRateParser() = delete;

    // The largest body read; one byte more is refused.
    static constexpr qsizetype maxBytes = 999999;

    // Only the Prague day of `requested` matters. Throws CNBError::invalidData.
    static CNBDailyRates parse(const QByteArray &data, Instant requested, Instant fetchedAt);
};

} // namespace zorvik
