#pragma once

#include "core/kit/derived_value.h"
#include "core/kit/worker_job.h"
#include "core/kit/worker_pool.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorvik {

// A value its owner keeps and now and then makes anew on a worker (an index of a whole
// history). It is made once the run has ended, and lands (`landed` is called) when the main
// thread's loop next turns. A caller that needs it earlier waits for that run (one still
// queued is run in the call) instead of making a second one beside it. Whatever replaces the
// value or takes it (make, set, take, drop) ends the run: a run still under way is superseded,
// its result never handed out, and none of them lands afterwards. While derived values are
// synchronous everywhere (widget tests) make() makes the value inside the call.
// Main thread only.
template <typename T>
class WorkerMade {
public:
    // `landed` is called from `context`'s event loop each time a run's value has become the
    // held one.
    explicit WorkerMade(QObject *context, std::function<void()> landed = {})
        : m_context(context), m_landed(std::move(landed))
    {
    }
    WorkerMade(const WorkerMade &) = delete;
    WorkerMade &operator=(const WorkerMade &) = delete;
    ~WorkerMade()
    {
        retire(true);
        release(std::move(m_value));
    }

    // A run makes the value, or has made it and not landed yet.
    bool isMaking() const { return m_run != nullptr; }
    // The value, or none while a run still makes it.
    const T *ifMade() const
    {
        if (!m_run)
            return m_value.get();
        const QFuture<Made> run = m_run->future();
        // Held by the run until it lands, then by this.
        return run.isFinished() ? run.result().get() : nullptr;
    }
    // The value, the run under way's once it has ended.
    const T &value() const
    {
        if (!m_run)
            return *m_value;
        QFuture<Made> run = m_run->future();
        run.waitForFinished();
        return *run.result();
    }

    // Makes the value anew with `make()` on a worker; T() meanwhile. `make` owns its inputs.
    template <typename Make>
    void make(Make make)
    {
        replace(std::make_shared<T>());
        if (DerivedValueSignals::isSynchronousEverywhere()) {
            m_value = madeBy(make);
            return;
        }
        // The inputs are the job's until a thread takes it; one superseded before that lets
        // go of them at once instead of keeping them queued until a thread is free.
        auto job = std::make_shared<WorkerJob<Make>>(std::move(make));
        m_dropWaiting = [job] {
            if (std::optional<Make> dropped = job->dropIfWaiting())
                release(std::make_shared<std::optional<Make>>(std::move(dropped)));
        };
        m_run = new QFutureWatcher<Made>(m_context);
        QObject::connect(m_run, &QFutureWatcherBase::finished, m_context, [this] {
            Made made = m_run->future().result();
            retire(false);
            replace(std::move(made));
            if (m_landed)
                m_landed();
        });
        m_run->setFuture(QtConcurrent::run(workerPool(), [job]() -> Made {
            if (!job->begin())
                return std::make_shared<T>(); // superseded before it began
            Made made = madeBy(job->function());
            job->finish();
            return made;
        }));
    }
    // A value known without making it.
    void set(T value) { replace(std::make_shared<T>(std::move(value))); }
    // The value, T() left in its place; waits for the run under way.
    T take()
    {
        Made made = std::exchange(m_value, std::make_shared<T>());
        if (m_run) {
            QFuture<Made> run = m_run->future();
            run.waitForFinished();
            made = run.result();
            retire(false);
        }
        return std::move(*made);
    }
    // The same once made; none while a run still makes it, which goes on.
    std::optional<T> takeIfMade()
    {
        if (m_run && !m_run->future().isFinished())
            return std::nullopt;
        return take();
    }
    // The run under way is given up; the value stays T().
    void drop() { retire(true); }

private:
    // Shared with the run's future, so that the value stays where it is when the run lands.
    using Made = std::shared_ptr<T>;

    template <typename Make>
    static Made madeBy(Make &make)
    {
        try {
            return std::make_shared<T>(make());
        } catch (...) {
            // A value that cannot be made is none.
            return std::make_shared<T>();
        }
    }

    // The held value and any run give way to `value`. What they held may be a whole
    // history's: freed on a worker, where that takes no time from the main thread.
    void replace(Made value)
    {
        retire(true);
        release(std::exchange(m_value, std::move(value)));
    }

    template <typename Held>
    static void release(Held &&former)
    {
        if (!DerivedValueSignals::isSynchronousEverywhere())
            releasePool()->start([former = std::move(former)] {});
    }

    // Done with the run. One `superseded` is cancelled (it never begins if still queued) and
    // its future, which may hold the only copy of its result, is let go on a worker.
    void retire(bool superseded)
    {
        QFutureWatcher<Made> *run = std::exchange(m_run, nullptr);
        const std::function<void()> dropWaiting = std::exchange(m_dropWaiting, {});
        if (!run)
            return;
        if (superseded && dropWaiting)
            dropWaiting();
        QFuture<Made> future = run->future();
        run->disconnect(m_context);
        run->setFuture(QFuture<Made>());
        run->deleteLater();
        if (!superseded)
            return;
        future.cancel();
        release(std::move(future));
    }

    QObject *m_context;
    std::function<void()> m_landed;
    Made m_value = std::make_shared<T>();
    QFutureWatcher<Made> *m_run = nullptr; // of the run under way, until it lands
    std::function<void()> m_dropWaiting; // lets go of that run's inputs if no thread took it yet
};

} // namespace zorvik
