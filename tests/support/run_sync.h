#pragma once

#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_sync_service.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <chrono>
#include <optional>

namespace zorvik {

namespace run_sync_detail {
inline QCoro::Task<> awaitRun(QCoro::Task<> run, bool &done)
{
    co_await std::move(run);
    done = true;
}
} // namespace run_sync_detail

// Runs one synchronisation to its end: events are processed and the manual clock is
// moved a second at a time while the run waits on it for the gate.
inline bool runSyncToEnd(VurSyncService &service, ManualClock &clock,
                         std::optional<HistoryImportPeriod> period = std::nullopt)
{
    using namespace std::chrono_literals;
    bool done = false;
    auto waiting = run_sync_detail::awaitRun(service.startSync(period), done);
    const QDeadlineTimer bound(60s);
    double waited = 0;
    while (!done && !bound.hasExpired() && waited < 3600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!done && clock.pendingSleepCount() > 0) {
            clock.advance(1);
            waited += 1;
        }
    }
    return done;
}

} // namespace zorvik
