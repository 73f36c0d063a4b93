#pragma once

#include "core/kit/worker_pool.h"
#include "core/kit/worker_result.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <utility>

namespace zorvik {

// Writes a model's file on a worker, one write after the other in the order asked. The
// main thread only takes the snapshot a write holds: a file of megabytes and a disk that
// is slow to sync must not stall a screen. A write asked for while another runs waits,
// and only the newest waiting one is kept, as it holds every change of those before it.
class OrderedSave {
public:
    using Write = std::function<bool()>;

    // `written` hears each write's outcome, from `context`'s event loop.
    OrderedSave(QObject *context, std::function<void(bool)> written)
        : m_context(context), m_written(std::move(written))
    {
    }
    OrderedSave(const OrderedSave &) = delete;
    OrderedSave &operator=(const OrderedSave &) = delete;

    // A write still waiting is written before the owner goes, after the one under way.
    ~OrderedSave()
    {
        if (!m_waiting)
            return;
        if (m_running)
            m_run.waitForFinished();
        settle(*m_waitingDone, m_waiting());
    }

    // Finishes, with whether it was written, once the file holds this state or a newer one.
    QFuture<bool> save(Write write)
    {
        if (!m_waitingDone) {
            m_waitingDone = std::make_shared<QPromise<bool>>();
            m_waitingDone->start();
        }
        m_waiting = std::move(write);
        QFuture<bool> done = m_waitingDone->future();
        if (!m_running)
            start();
        return done;
    }

    // A write runs or waits for its turn; `written` follows once it is done.
    bool isSaving() const { return m_running || bool(m_waiting); }

private:
    static void settle(QPromise<bool> &done, bool written)
    {
        done.addResult(written);
        done.finish();
    }

    void start()
    {
        m_running = true;
        m_run = QtConcurrent::run(workerPool(),
                                  [write = std::exchange(m_waiting, {}), done = std::exchange(m_waitingDone, {})] {
                                      const bool written = write();
                                      settle(*done, written);
                                      return written;
                                  });
        thenOnLoop(m_run, m_context, [this](bool written) {
            m_running = false;
            if (m_written)
                m_written(written);
            if (m_waiting)
                start();
        });
    }

    QObject *m_context;
    std::function<void(bool)> m_written;
    QFuture<bool> m_run;
    bool m_running = false;
    Write m_waiting; // empty: none waits
    std::shared_ptr<QPromise<bool>> m_waitingDone; // the futures the waiting write ends
};

} // namespace zorvik
