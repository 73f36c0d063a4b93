#pragma once

#include <atomic>
#include <optional>
#include <utility>

namespace zorvik {

// A function queued for a worker, shared by the run and by the owner that queued it. The
// owner may drop it, with all it captured, for as long as no thread has begun it: a queued
// run must not keep a whole history's lists alive until a thread is free.
template <typename F>
class WorkerJob {
public:
    explicit WorkerJob(F function) : m_function(std::move(function)) {}

    bool isWaiting() const { return m_state.load() == waiting; }
    // The run takes the function; false when the owner dropped it first.
    bool begin()
    {
        int expected = waiting;
        return m_state.compare_exchange_strong(expected, running);
    }
    // For the run that began it, which calls finish() once done, so that the inputs go on
    // the worker.
    F &function() { return *m_function; }
    void finish() { m_function.reset(); }
    // The function, for the owner to free, unless a run has begun it.
    std::optional<F> dropIfWaiting()
    {
        int expected = waiting;
        if (!m_state.compare_exchange_strong(expected, dropped))
            return std::nullopt;
        return std::exchange(m_function, std::nullopt);
    }

private:
    enum { waiting, running, dropped };
    std::atomic<int> m_state{waiting};
    std::optional<F> m_function;
};

} // namespace zorvik
