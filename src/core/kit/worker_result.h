#pragma once

#include "core/kit/worker_pool.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <type_traits>

namespace zorvik {

// Runs `function(args...)` on the worker pool and hands back its result. The result
// always arrives from the event loop, never inside the call that started the work, so a
// "reading" or "loading" state set before lasts at least until the loop turns, however
// fast the worker is. The worker gets its own copies of the arguments.
template <typename Function, typename... Args>
QCoro::Task<std::invoke_result_t<std::decay_t<Function>, std::decay_t<Args>...>> resultFromWorker(Function function,
                                                                                                   Args... args)
{
    auto future = QtConcurrent::run(workerPool(), std::move(function), std::move(args)...);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return co_await future;
}

// Calls `continuation(result)` on `context`'s thread from its event loop once `future`
// has its result, never inside this call: QFuture::then(context, …) runs the
// continuation at once when the work has already ended, before the caller has set the
// state that the continuation is meant to end. Nothing is called once `context` is gone.
// The worker only tells a watcher, the context's child: a continuation run on the worker
// could post to a context that the main thread is destroying meanwhile.
template <typename T, typename Continuation>
void thenOnLoop(QFuture<T> future, QObject *context, Continuation continuation)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, continuation = std::move(continuation)]() mutable {
                         watcher->deleteLater();
                         const QFuture<T> done = watcher->future();
                         // A run that never gave its result (cancelled) has nothing to hand on.
                         if (done.isCanceled() || done.resultCount() == 0)
                             return;
                         continuation(done.result());
                     });
    watcher->setFuture(std::move(future));
}

} // namespace zorvik
