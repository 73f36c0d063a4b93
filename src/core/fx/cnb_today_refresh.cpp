#include "core/fx/cnb_today_refresh.h"

#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_today_refresh_loop.h"

#include <QPointer>

namespace zorvik {

CNBTodayRefresh::CNBTodayRefresh(CNBRateCache &cache, Clock &clock, QObject *parent)
    : QObject(parent), m_cache(cache), m_clock(clock)
{
}

CNBTodayRefresh::~CNBTodayRefresh()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    // The loop asks this object whether to ask; it must end first.
    if (m_stop)
        m_stop->cancel();
}

void CNBTodayRefresh::show(const QObject *viewer, std::function<bool()> inFront)
{
    const bool first = m_viewers.isEmpty();
    const bool known = m_viewers.contains(viewer);
    m_viewers.insert(viewer, std::move(inFront));
    if (!known)
        m_watches.insert(viewer, connect(viewer, &QObject::destroyed, this, [this, viewer] { hide(viewer); }));
    if (!first)
        return;
    m_stop = std::make_unique<CancellationSource>();
    // The task keeps running on its own; the token ends it.
    runTodayRefreshLoop(QPointer<CNBRateCache>(&m_cache), m_clock, interval, m_stop->token(),
                        [this] { return anyInFront(); }, true);
    Q_EMIT isRunningChanged();
}

void CNBTodayRefresh::hide(const QObject *viewer)
{
    if (!m_viewers.remove(viewer))
        return;
    disconnect(m_watches.take(viewer));
    if (m_viewers.isEmpty())
        stop();
}

bool CNBTodayRefresh::anyInFront() const
{
    for (const std::function<bool()> &inFront : m_viewers)
        if (!inFront || inFront())
            return true;
    return false;
}

void CNBTodayRefresh::stop()
{
    if (!m_stop)
        return;
    // Cancelling wakes the loop's sleep or ends its download; the loop then returns.
    std::unique_ptr<CancellationSource> stopping = std::move(m_stop);
    stopping->cancel();
    Q_EMIT isRunningChanged();
}

} // namespace zorvik
