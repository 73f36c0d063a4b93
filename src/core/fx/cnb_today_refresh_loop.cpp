/*
 * Keeps asking the cache for today's ticket on a fixed rhythm: each pass may request a refresh,
 * then sleeps `interval` seconds, and the coroutine ends on cancellation, an interrupted sleep, or
 * the cache's destruction.
 */
#include "core/fx/cnb_today_refresh_loop.h"

#include "core/fx/cnb_rate_cache.h"
#include "platform/clock.h"

namespace zorvik {

QCoro::Task<void> runTodayRefreshLoop(QPointer<CNBRateCache> cache, Clock &clock, double interval,
                                      CancellationToken stop, std::function<bool()> shouldAsk, bool askAtOnce)
{
    bool first = askAtOnce;
    while (!stop.isCancelled() && cache) {
        if (first || shouldAsk()) {
            const QList<Instant> today{clock.now()};
            co_await cache->refresh(today, false, stop);
        }
        // Cleared after the first pass, so `askAtOnce` skips `shouldAsk` only once; every later
        // pass consults it.
        first = false;
        if (stop.isCancelled())
            co_return;
        const bool slept = co_await clock.sleep(interval, stop);
        if (!slept)
            co_return;
    }
}

} // namespace zorvik
