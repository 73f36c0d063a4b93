#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace zorvik {

// Awaits a signal of `sender`, or its destruction, and goes on from a posted event,
// never inside the signal or the destructor: whatever else hears the signal has run
// first, and may have deleted the sender and its owner by then. await_resume() is false
// when the sender is gone; the waiting code must then touch neither it nor its owner.
// Await it as a statement of its own (`const bool stayed = co_await ...;`): g++ 12
// resumes a frame it never set up when the wait sits in an if-condition.
template <typename Sender, typename Signal>
class SignalOrDestroyed {
public:
    SignalOrDestroyed(Sender *sender, Signal signal) : m_sender(sender), m_signal(signal) {}

    bool await_ready() const noexcept { return !m_sender; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        QObject::connect(m_sender, m_signal, m_context.get(), [this] { wake(); });
        QObject::connect(m_sender, &QObject::destroyed, m_context.get(), [this] { wake(); });
    }
    [[nodiscard]] bool await_resume() const noexcept { return !m_sender.isNull(); }

protected:
    QPointer<Sender> m_sender;

private:
    void wake()
    {
        if (m_woken)
            return;
        m_woken = true;
        // Posted to an object of this wait, which lives in the waiting frame: a resumption
        // not yet delivered goes with the frame, and the wait ends once.
        QMetaObject::invokeMethod(m_context.get(), [this] { m_waiting.resume(); }, Qt::QueuedConnection);
    }

    Signal m_signal;
    // Held apart: the compiler may move the awaiter into the frame before it suspends.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::coroutine_handle<> m_waiting;
    bool m_woken = false;
};

} // namespace zorvik
