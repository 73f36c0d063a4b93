/*
 * Builds and updates one bank account's sync record. The constructor stamps a fresh revision,
 * coverage() turns the two optional bounds into a range, and include() merges a newly loaded range
 * into that range.
 */
#include "core/history/sync_meta.h"

#include "core/bank/vur_api_error.h"
#include "foundation/prague_calendar.h"

#include <QUuid>

namespace zorvik {

SyncMeta::SyncMeta(const QString &key, Instant at, bool usable)
    : accountKey(key), lastSuccessAt(at), bookmarkUsable(usable), revision(newRevision()), isActive(true)
{
}

QString SyncMeta::newRevision()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<VurDateRange> SyncMeta::coverage() const
{
    if (!coverageStart || !coverageEnd)
        return std::nullopt;
    try {
        return VurDateRange(*coverageStart, *coverageEnd);
    } catch (const VurAPIError &) {
        // Bounds that VurDateRange rejects count as no coverage, so include() then replaces them.
        return std::nullopt;
    }
}

void SyncMeta::include(const VurDateRange &r)
{
    if (const std::optional<VurDateRange> c = coverage()) {
        const Instant cEndNext = PragueCalendar::addingDays(c->end(), 1);
        const Instant rEndNext = PragueCalendar::addingDays(r.end(), 1);
        // Touching ranges merge too: coverage 1 to 10 March and a range from 11 March pass,
        // because 11 March is not after 10 March plus one Prague day.
        if (r.start() <= cEndNext && c->start() <= rEndNext) {
            coverageStart = r.start() < c->start() ? r.start() : c->start();
            coverageEnd = r.end() >= c->end() ? r.end() : c->end();
            return;
        }
    }
    coverageStart = r.start();
    coverageEnd = r.end();
}

} // namespace zorvik
