#pragma once

#include "core/kit/worker_pool.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>
#include <vector>

namespace zorvik {

// Holds a worker inside its run until the test lets it go. What the worker waits on is
// shared with it, so a worker still leaving acquire() never touches the frame of a test
// that has already returned; a hold that was never let go (a test that failed early) is
// let go as it ends, so that no worker is left waiting for ever.
class WorkerHold {
    struct Shared {
        QSemaphore started;
        QSemaphore mayGo;
    };

public:
    // The worker's side, captured by value by the held run.
    class Gate {
    public:
        // Tells the test the run has begun, then waits until it is let go.
        void wait() const
        {
            m_shared->started.release();
            m_shared->mayGo.acquire();
        }

    private:
        friend class WorkerHold;
        explicit Gate(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::shared_ptr<Shared> m_shared;
    };

    WorkerHold() = default;
    WorkerHold(const WorkerHold &) = delete;
    WorkerHold &operator=(const WorkerHold &) = delete;
    ~WorkerHold() { letGo(); }

    Gate gate() const { return Gate(m_shared); }
    // Returns once the held run has reached its gate.
    void waitUntilHeld() const { m_shared->started.acquire(); }
    void letGo()
    {
        if (m_letGo)
            return;
        m_letGo = true;
        m_shared->mayGo.release();
    }

private:
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    bool m_letGo = false;
};

// Holds every worker of our pool (all but `free` of them), so a run that code under test
// starts (a derived value, a concurrent read) waits in the queue until the test lets go:
// the state "still computing" can be looked at for as long as the test needs.
class PoolHold {
public:
    explicit PoolHold(int free = 0)
    {
        QThreadPool *pool = workerPool();
        const int count = pool->maxThreadCount() - free;
        for (int i = 0; i < count; ++i) {
            m_holds.push_back(std::make_unique<WorkerHold>());
            pool->start([gate = m_holds.back()->gate()] { gate.wait(); });
        }
        for (const auto &hold : m_holds)
            hold->waitUntilHeld();
    }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;
    ~PoolHold() { letGo(); }

    void letGo()
    {
        for (const auto &hold : m_holds)
            hold->letGo();
    }

private:
    std::vector<std::unique_ptr<WorkerHold>> m_holds;
};

// Blocks until every run started on our workers, on Qt's pool and the frees, has ended.
inline void waitForWorkers()
{
    workerPool()->waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    releasePool()->waitForDone();
}

// Blocks until everything handed over to be freed is freed, while held workers still wait.
inline void waitForReleases()
{
    releasePool()->waitForDone();
}

// No run of ours, nor one on Qt's pool, is under way.
inline bool workersIdle()
{
    return workerPool()->activeThreadCount() == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0
           && releasePool()->activeThreadCount() == 0;
}

} // namespace zorvik
