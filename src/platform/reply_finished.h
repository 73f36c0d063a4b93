#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <coroutine>

namespace zorvik {

// Awaits the end of a reply and goes on inside its finished signal. QCoro 0.11 and later
// go on from a posted event instead, and until it is delivered the session that owns the
// reply, and the client that owns the session, may be gone: the coroutine would go on
// over both. Here a reply deleted before it finished wakes nothing.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) {}

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this, waiting] {
            QObject::disconnect(m_connection);
            waiting.resume();
        });
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_connection;
};

} // namespace zorvik
