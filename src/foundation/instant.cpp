#include "foundation/instant.h"

#include <QTimeZone>

#include <cmath>

namespace zorvik {

Instant Instant::fromDateTime(const QDateTime &dt)
{
    return Instant(static_cast<double>(dt.toMSecsSinceEpoch()) / 1000.0 - unixOffset);
}

QDateTime Instant::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(toUDate())), QTimeZone::utc());
}

} // namespace zorvik
