#pragma once

#include "core/kit/derived_value.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <optional>
#include <utility>

namespace zorvik {

// A private copy of a large shared list (or a value made from it, such as the copy with
// a lookup table), made on a worker while nothing waits for it, so that the next change
// edits that copy in place instead of copying every element on the main thread. Main
// thread only; the list type is implicitly shared and its elements may be copied on any
// thread. While derived values are synchronous everywhere (widget tests) the copy is made
// inside prepare().
template <typename List, typename Copy = List>
class SpareCopy {
public:
    SpareCopy() = default;
    SpareCopy(const SpareCopy &) = delete;
    SpareCopy &operator=(const SpareCopy &) = delete;
    ~SpareCopy() { clear(); }

    // Starts making `make(source)` unless that list's copy is under way or made; a spare
    // of an earlier list is dropped. `make` runs on a worker and must return storage that
    // nobody else holds.
    template <typename Make>
    void prepare(const List &source, Make make)
    {
        if (isPreparedFrom(source))
            return;
        clear();
        auto made = std::make_shared<Copy>();
        m_source = source;
        m_copy = made;
        if (DerivedValueSignals::isSynchronousEverywhere()) {
            *made = make(source);
            return;
        }
        m_future = QtConcurrent::run(pool(), [made, source, make = std::move(make)] { *made = make(source); });
    }

    // The plain copy.
    void prepare(const List &source)
        requires std::same_as<Copy, List>
    {
        prepare(source, [](const List &list) { return List(list.cbegin(), list.cend()); });
    }

    // The copy of `source`, if one was prepared from that very list (not merely an equal
    // one) and is made by now: waiting for a worker slowed by a busy machine could take
    // longer than copying here. Used up either way.
    std::optional<Copy> take(const List &source)
    {
        if (!isPreparedFrom(source) || !m_future.isFinished()) {
            m_future.cancel(); // one not started yet never runs
            clear();
            return std::nullopt;
        }
        std::optional<Copy> copy(std::move(*m_copy));
        m_copy.reset();
        m_source = List();
        m_future = QFuture<void>();
        return copy;
    }

    // Keeps a copy taken from `source` and left as it was, for the next take().
    void giveBack(const List &source, Copy &&copy)
    {
        clear();
        m_source = source;
        m_copy = std::make_shared<Copy>(std::move(copy));
    }

    // Blocks until the copy under way is made, so that the next take() finds it.
    void waitUntilMade() { m_future.waitForFinished(); }
    // Blocks until every copy and every free asked for so far has ended, the lists their
    // work held included: for tests that look for any other holder of a list.
    static void waitUntilIdle()
    {
        pool()->waitForDone();
        frees()->waitForDone();
    }

    bool isPreparedFrom(const List &source) const
    {
        return m_copy && m_source.constData() == source.constData() && m_source.size() == source.size();
    }

    // The copy, and the source when this holds it last, are freed on a worker: each
    // holds every element of a whole history.
    void clear()
    {
        if (!m_copy)
            return;
        auto copy = std::exchange(m_copy, nullptr);
        List source = std::exchange(m_source, List());
        QFuture<void> future = std::exchange(m_future, QFuture<void>());
        if (DerivedValueSignals::isSynchronousEverywhere())
            return;
        frees()->start(
            [copy = std::move(copy), source = std::move(source), future = std::move(future)]() mutable {
                future.waitForFinished();
                copy.reset();
                source = List();
            });
    }

    // A copy moved from, or no longer wanted, is freed on a worker.
    template <typename Held>
    static void discard(Held &&held)
    {
        if (DerivedValueSignals::isSynchronousEverywhere()) {
            const Held freed = std::move(held);
            return;
        }
        frees()->start([freed = std::move(held)]() mutable { const Held gone = std::move(freed); });
    }

private:
    // Copies of their own: queued behind the figures of the global pool, a copy would
    // still be waiting when the next change wants it. Two, so that the copy of the list
    // just published need not wait for the end of one no longer wanted.
    static QThreadPool *pool() { return ownPool<0>(2); }
    // Freeing a whole history takes as long as copying one: never in front of a copy.
    static QThreadPool *frees() { return ownPool<1>(1); }
    template <int which>
    static QThreadPool *ownPool(int threads)
    {
        static QThreadPool own;
        static const bool once = [threads] {
            own.setMaxThreadCount(threads);
            return true;
        }();
        (void)once;
        return &own;
    }

    List m_source; // held, so that no other list can take its place at the same address
    std::shared_ptr<Copy> m_copy;
    QFuture<void> m_future;
};

} // namespace zorvik
