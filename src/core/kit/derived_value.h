#pragma once

#include "core/kit/derived_run.h"
#include "core/kit/worker_job.h"
#include "core/kit/worker_pool.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorvik {

// The signals of DerivedValue (a template cannot declare its own).
class DerivedValueSignals : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isComputing READ isComputing NOTIFY isComputingChanged)

public:
    using QObject::QObject;
    bool isComputing() const { return m_computing; }

    // While on, every derived value of the process computes inside request(), whatever
    // its mode: widget tests switch it on so that figures are there when they look.
    // Main thread only.
    static void setSynchronousEverywhere(bool on) { s_synchronousEverywhere = on; }
    static bool isSynchronousEverywhere() { return s_synchronousEverywhere; }

Q_SIGNALS:
    // Only when the published value really changes (for types that compare).
    void valueChanged();
    // An equal value took the held one's place (see DerivedValue::setRenewsEqualValues).
    void valueRenewed();
    void isComputingChanged();

protected:
    void setComputing(bool computing)
    {
        if (m_computing == computing)
            return;
        m_computing = computing;
        Q_EMIT isComputingChanged();
    }

private:
    bool m_computing = false;
    static inline bool s_synchronousEverywhere = false;
};

// A figure computed from immutable inputs by a pure function, off the main thread.
// Each request captures its inputs in the function; the latest request wins: a run
// that was superseded while it ran is dropped, never published. The value changes on
// the main thread only. In synchronous mode (tests, and callers that need the figure
// at once), or while synchronous everywhere, the function runs inside request().
template <typename T>
class DerivedValue : public DerivedValueSignals {
public:
    enum class Mode { concurrent, synchronous };

    explicit DerivedValue(T initial = T(), Mode mode = Mode::concurrent, QObject *parent = nullptr)
        : DerivedValueSignals(parent), m_value(std::move(initial)), m_mode(mode)
    {
    }

    const T &value() const { return m_value; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    // An equal result still takes the held value's place, with valueRenewed instead of
    // valueChanged: for values whose equal copies keep different inputs alive, so that
    // only the newest inputs stay.
    void setRenewsEqualValues(bool on) { m_renewsEqual = on; }
    // Grows with every request; a result is published only for the latest.
    quint64 generation() const { return m_request; }

    template <typename F>
    void request(F compute)
    {
        const quint64 current = ++m_request;
        if (m_mode == Mode::synchronous || isSynchronousEverywhere()) {
            m_pending = nullptr;
            try {
                publish(compute());
            } catch (...) {
                // As on a worker: the last value stays.
            }
            setComputing(false);
            return;
        }
        setComputing(true);
        // Runs still waiting for a thread are given up now, inputs included: a run of edits
        // would otherwise queue a whole history's lists per edit until a thread took each.
        dropWaiting();
        // Earlier runs are superseded: their results are freed now, or by the worker as it
        // ends, not when the main thread next turns its loop (a run of edits made without
        // it turning would hold every superseded result until then).
        supersedeRuns();
        auto job = std::make_shared<WorkerJob<F>>(std::move(compute));
        m_waiting.push_back([this, job] {
            if (std::optional<F> dropped = job->dropIfWaiting())
                release(std::make_shared<std::optional<F>>(std::move(dropped)));
        });
        // Superseded runs cannot be stopped: while two still compute, the newest waits for
        // one of them to end (and gives way to a newer one meanwhile), so that a run of
        // edits never has every thread computing over a history of its own.
        m_pending = [this, job, current] {
            if (job->isWaiting())
                start(job, current);
        };
        startPending();
    }

    ~DerivedValue() override
    {
        m_pending = nullptr;
        dropWaiting();
        supersedeRuns();
    }

    // A value known without computing (one kept from the same inputs) takes the place of
    // every run in flight, published at once as a run's result would be.
    void publishKnown(T known)
    {
        ++m_request;
        m_pending = nullptr;
        dropWaiting();
        supersedeRuns();
        publish(known);
        setComputing(false);
    }

    // The runs under way give up at their next check and free their inputs; the value and
    // isComputing stay. For an owner whose inputs were just replaced and who asks again
    // before the event loop turns: the runs stop sooner than that request would stop them.
    void giveUpRuns()
    {
        m_pending = nullptr;
        dropWaiting();
        supersedeRuns();
    }

    // Drops whatever is running; the value stays.
    void cancel()
    {
        ++m_request;
        m_pending = nullptr;
        dropWaiting();
        supersedeRuns();
        setComputing(false);
    }
    // The same without telling anyone: for an owner that is going, whose listeners (a
    // screen being deleted around it) may be half gone already.
    void abandon()
    {
        ++m_request;
        m_pending = nullptr;
        dropWaiting();
        supersedeRuns();
    }

private:
    // At most this many runs of one value compute at once.
    static constexpr int runningAtMost = 2;

    template <typename F>
    void start(const std::shared_ptr<WorkerJob<F>> &job, quint64 current)
    {
        // A watcher, not QFuture::then(this, ...): Qt 6.4 posts the continuation to its
        // context even after the context was destroyed.
        auto *watcher = new QFutureWatcher<std::optional<T>>(this);
        auto superseded = std::make_shared<std::atomic<bool>>(false);
        m_runs.push_back(Run{watcher, superseded});
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, current] {
            const QFuture<std::optional<T>> future = watcher->future();
            const std::optional<T> result = current == m_request ? future.result() : std::nullopt;
            retire(watcher);
            if (current != m_request) {
                startPending();
                return;
            }
            if (result)
                publish(*result);
            setComputing(false);
        });
        watcher->setFuture(QtConcurrent::run(workerPool(), [job, superseded]() -> std::optional<T> {
            if (!job->begin())
                return std::nullopt; // superseded before it began
            std::optional<T> result;
            try {
                const DerivedRun::Scope scope(superseded.get());
                result = job->function()();
            } catch (...) {
                // A figure that cannot be computed, or one given up, keeps the last one shown.
            }
            // The inputs go here, on the worker, not when the value next asks.
            job->finish();
            // So does a result nobody wants any more.
            if (superseded->load())
                return std::nullopt;
            return result;
        }));
    }

    // The newest request's run, once fewer than runningAtMost runs compute.
    void startPending()
    {
        if (!m_pending)
            return;
        const auto computing = std::count_if(m_runs.cbegin(), m_runs.cend(),
                                             [](const Run &run) { return !run.watcher->future().isFinished(); });
        if (computing < runningAtMost)
            std::exchange(m_pending, nullptr)();
    }

    // A run on a worker, until the main thread has handled its end.
    struct Run {
        QFutureWatcher<std::optional<T>> *watcher;
        std::shared_ptr<std::atomic<bool>> superseded;
    };

    void dropWaiting()
    {
        for (const std::function<void()> &drop : std::exchange(m_waiting, {}))
            drop();
    }

    // Every run so far is superseded: one still computing drops its result as it ends,
    // and the result of one that has ended is freed now.
    void supersedeRuns()
    {
        std::vector<QFutureWatcher<std::optional<T>> *> ended;
        for (const Run &run : m_runs) {
            run.superseded->store(true);
            if (run.watcher->future().isFinished())
                ended.push_back(run.watcher);
        }
        for (QFutureWatcher<std::optional<T>> *watcher : ended)
            retire(watcher);
    }

    // Done with a run: its watcher goes, and the future, which may hold the only copy of
    // a superseded result, is freed on a worker.
    void retire(QFutureWatcher<std::optional<T>> *watcher)
    {
        std::erase_if(m_runs, [watcher](const Run &run) { return run.watcher == watcher; });
        QFuture<std::optional<T>> future = watcher->future();
        watcher->disconnect(this);
        watcher->setFuture(QFuture<std::optional<T>>());
        watcher->deleteLater();
        release(std::move(future));
    }

    void publish(const T &value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_value == value) {
                if (m_renewsEqual) {
                    T former = std::exchange(m_value, value);
                    Q_EMIT valueRenewed();
                    release(std::move(former));
                }
                return;
            }
        }
        T former = std::exchange(m_value, value);
        Q_EMIT valueChanged();
        release(std::move(former));
    }

    // A former value may be the last owner of a whole history's lists: it is freed on
    // a worker, where that takes no time from the main thread. Synchronous values free
    // it at once, so that tests see the same order of events every time.
    template <typename Held>
    void release(Held &&former)
    {
        if constexpr (!std::is_trivially_destructible_v<Held>) {
            // Never behind the runs computing or waiting, so memory goes back while they do.
            if (m_mode == Mode::concurrent && !isSynchronousEverywhere())
                releasePool()->start([former = std::move(former)]() mutable { const Held freed = std::move(former); });
        }
    }

    T m_value;
    Mode m_mode;
    bool m_renewsEqual = false;
    quint64 m_request = 0;
    // Gives up each earlier run that has not begun yet.
    std::vector<std::function<void()>> m_waiting;
    std::vector<Run> m_runs;
    // Starts the newest request's run while it waits for one of those to end.
    std::function<void()> m_pending;
};

} // namespace zorvik
