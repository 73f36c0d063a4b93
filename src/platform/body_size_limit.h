#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

class QNetworkReply;

namespace zorvik {

// Reads the body of `reply` as it arrives and aborts the reply as soon as the body is
// announced (Content-Length) or seen to be larger than `maxBytes`. Qt's network thread
// is held to a small read buffer, so an oversized or endless answer never sits in
// memory beyond the limit and that buffer. Ask exceeded() once the reply has
// finished: an abort of ours is then not a network failure but an answer too large
// to take.
class BodySizeLimit {
public:
    // What Qt's network thread may hold for the reply before it waits for us.
    static constexpr qint64 readBufferBytes = 256 * 1024;

    BodySizeLimit(QNetworkReply *reply, qint64 maxBytes);

    bool exceeded() const { return m_state->exceeded; }
    // The whole body, once the reply has finished and the limit held; empty otherwise.
    // The body is handed over, not copied: call it once.
    QByteArray takeBody();

private:
    struct State {
        QNetworkReply *reply = nullptr;
        qint64 maxBytes = 0;
        bool exceeded = false;
        QByteArray body;
        void take();
        void stop();
    };
    // Shared with the connections, which may outlive this watch.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace zorvik
