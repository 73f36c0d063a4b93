#pragma once

#include "foundation/cancellation_token.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

namespace zorvik {

class CNBRateCache;
class Clock;

// Asks the cache for today's ticket, automatically, whenever `shouldAsk` agrees, then
// sleeps `interval` seconds and asks again, until `stop` fires or the cache goes. With
// `askAtOnce` the first request is made without asking `shouldAsk`. The cache's own
// schedule decides whether anything is fetched.
QCoro::Task<void> runTodayRefreshLoop(QPointer<CNBRateCache> cache, Clock &clock, double interval,
                                      CancellationToken stop, std::function<bool()> shouldAsk,
                                      bool askAtOnce = false);

} // namespace zorvik
