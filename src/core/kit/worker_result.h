#pragma once

#include "core/kit/worker_pool.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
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
template <typename T, typename Continuation>
void thenOnLoop(QFuture<T> future, QObject *context, Continuation continuation)
{
    future.then(QtFuture::Launch::Sync,
                [context = QPointer<QObject>(context), continuation = std::move(continuation)](T result) mutable {
                    if (!context)
                        return;
                    QMetaObject::invokeMethod(
                        context.data(),
                        [continuation = std::move(continuation), result = std::move(result)]() mutable {
                            continuation(result);
                        },
                        Qt::QueuedConnection);
                });
}

} // namespace zorvik
