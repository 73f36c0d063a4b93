#pragma once

#include "core/fx/cnb_year_rates.h"

#include <QByteArray>

namespace zorvik {

// The strict reader of one downloaded ČNB year file: the whole year is taken or refused.
class CNBAnnualRateParser {
public:
    CNBAnnualRateParser() = delete;

    // The largest body read (2 MiB); one byte more is refused before decoding.
    static constexpr qsizetype maxBytes = 2097152;
    static constexpr qsizetype maxDays = 366;

    // Throws CNBError::invalidData.
    static CNBYearRates parse(const QByteArray &data, qint64 year, Instant fetchedAt);
};

} // namespace zorvik
