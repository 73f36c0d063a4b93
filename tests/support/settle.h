#pragma once

#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QEvent>

namespace zorvik {

// Lets the event loop and the workers settle, as the application's loop would between two
// actions of the user: every run on our workers ends, what they and the loop posted is
// delivered, deferred deletions too (no loop outside exec() runs them), and again while
// that set off more work: a result that lands may start the next run. Never call it while
// a worker is held: it waits for every one.
inline void settleLoopAndWorkers()
{
    constexpr int leastRounds = 3;
    constexpr int mostRounds = 100;
    for (int round = 1; round <= mostRounds; ++round) {
        waitForWorkers();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (round >= leastRounds && workersIdle())
            return;
    }
}

} // namespace zorvik
