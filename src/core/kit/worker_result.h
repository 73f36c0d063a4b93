#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <type_traits>

namespace zorvik {

// Runs `function(args...)` on the thread pool and hands back its result. The result
// always arrives from the event loop, never inside the call that started the work, so a
// "reading" or "loading" state set before lasts at least until the loop turns, however
// fast the worker is. The worker gets its own copies of the arguments.
template <typename Function, typename... Args>
QCoro::Task<std::invoke_result_t<std::decay_t<Function>, std::decay_t<Args>...>> resultFromWorker(Function function,
                                                                                                   Args... args)
{
    auto future = QtConcurrent::run(std::move(function), std::move(args)...);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return co_await future;
}

} // namespace zorvik
