#pragma once

#include "core/kit/derived_value.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <optional>
#include <utility>

namespace zorvik {

// A private copy of a large shared list, made on a worker while nothing waits for it,
// so that the next change edits that copy in place instead of copying every element
// on the main thread. Main thread only; the list type is implicitly shared and its
// elements may be copied on any thread. While derived values are synchronous
// everywhere (widget tests) the copy is made inside prepare().
template <typename List>
class SpareCopy {
public:
    SpareCopy() = default;
    SpareCopy(const SpareCopy &) = delete;
    SpareCopy &operator=(const SpareCopy &) = delete;
    ~SpareCopy() { clear(); }

    // Starts copying `source` unless that list's copy is under way or made; a spare of
    // an earlier list is dropped.
    void prepare(const List &source)
    {
        if (isPreparedFrom(source))
            return;
        clear();
        auto made = std::make_shared<List>();
        m_source = source;
        m_copy = made;
        if (DerivedValueSignals::isSynchronousEverywhere()) {
            *made = List(source.cbegin(), source.cend());
            return;
        }
        m_future = QtConcurrent::run(pool(), [made, source] { *made = List(source.cbegin(), source.cend()); });
    }

    // A copy of `source` that nobody else holds, if one was prepared from that very
    // list (not merely an equal one); it waits for a copy still under way, or makes it
    // here when the worker has not started it. Used up either way.
    std::optional<List> take(const List &source)
    {
        if (!isPreparedFrom(source)) {
            clear();
            return std::nullopt;
        }
        m_future.waitForFinished();
        std::optional<List> copy(std::move(*m_copy));
        m_copy.reset();
        m_source = List();
        m_future = QFuture<void>();
        return copy;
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
        pool()->start(
            [copy = std::move(copy), source = std::move(source), future = std::move(future)]() mutable {
                future.waitForFinished();
                copy.reset();
                source = List();
            });
    }

    // A list moved from, or a copy no longer wanted, is freed on a worker.
    static void discard(List &&list)
    {
        if (DerivedValueSignals::isSynchronousEverywhere()) {
            list = List();
            return;
        }
        pool()->start([freed = std::move(list)]() mutable { freed = List(); });
    }

private:
    // Copies of their own: queued behind the figures of the global pool, a copy would
    // still be waiting when the next change wants it.
    static QThreadPool *pool()
    {
        static QThreadPool copies;
        static const bool once = [] {
            copies.setMaxThreadCount(1);
            return true;
        }();
        (void)once;
        return &copies;
    }

    List m_source; // held, so that no other list can take its place at the same address
    std::shared_ptr<List> m_copy;
    QFuture<void> m_future;
};

} // namespace zorvik
