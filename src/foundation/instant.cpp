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
    const auto msecs = static_cast<qint64>(std::floor(toUDate()));
    // Qt's own UTC, written "Z" in ISO texts, not the database's zone named UTC.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(QTimeZone::UTC));
#else
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
#endif
}

} // namespace zorvik
