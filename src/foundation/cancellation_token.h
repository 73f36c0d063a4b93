#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>

class QObject;

namespace zorvik {

class CancellationState;

// The observing side of a cancellation: a cheap copyable handle. A default
// token is never cancelled. Used on the main thread only.
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancelled() const;
    // False for a default token, which nothing can cancel.
    bool canBeCancelled() const { return bool(m_state); }

    // Calls `callback` once on cancellation, while `context` lives (a null
    // context: while the shared state lives). When already cancelled it runs at
    // once and the returned connection is invalid. Disconnect to stop observing.
    QMetaObject::Connection onCancelled(QObject *context, std::function<void()> callback) const;

    friend bool operator==(const CancellationToken &, const CancellationToken &) = default;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<CancellationState> state) : m_state(std::move(state)) {}
    std::shared_ptr<CancellationState> m_state;
};

// The owning side: hands out tokens and cancels them all, once.
class CancellationSource {
public:
    CancellationSource();

    CancellationToken token() const { return CancellationToken(m_state); }
    // Idempotent: observers run on the first call only.
    void cancel();
    bool isCancelled() const;

private:
    std::shared_ptr<CancellationState> m_state;
};

} // namespace zorvik
