#pragma once

#include "platform/clock.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <chrono>
#include <memory>

namespace zorvik {

// Starts the task and leaves the clock alone; the flag turns true when it ends.
inline std::shared_ptr<bool> launchTask(QCoro::Task<> task)
{
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await t;
        *flag = true;
    }(std::move(task), done);
    return done;
}

// Runs the task to its end: processes events and, whenever the task sleeps on the manual
// clock, moves the clock a second at a time. False when the task has not ended within a
// minute of real time or `clockLimit` seconds of clock time.
inline bool finishTask(QCoro::Task<> task, ManualClock &clock, double clockLimit = 10000)
{
    using namespace std::chrono_literals;
    const auto done = launchTask(std::move(task));
    const QDeadlineTimer bound(60s);
    double waited = 0;
    while (!*done && !bound.hasExpired() && waited < clockLimit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!*done && clock.pendingSleepCount() > 0) {
            clock.advance(1);
            waited += 1;
        }
    }
    return *done;
}

} // namespace zorvik
