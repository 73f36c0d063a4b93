/*
 * Drains a reply into one buffer while enforcing a byte limit. The shared State is reached by the
 * object and by three reply connections: announced length, received count and read data. Any of
 * them can abort the reply. After the reply finishes, takeBody() drains the rest and returns the
 * body only if the limit held.
 */
#include "platform/body_size_limit.h"

#include <QNetworkReply>
#include <algorithm>
#include <utility>

namespace zorvik {

void BodySizeLimit::State::stop()
{
    // Runs once; it drops what was read, so no partial body stays in memory.
    if (exceeded)
        return;
    exceeded = true;
    body = QByteArray();
    reply->abort();
}

void BodySizeLimit::State::take()
{
    if (exceeded)
        return;
    while (reply->bytesAvailable() > 0) {
        const qint64 room = maxBytes - body.size();
        // The check runs before reading. With a limit of 100, 90 bytes held and 20 available, the
        // reply is aborted.
        if (reply->bytesAvailable() > room) {
            stop();
            return;
        }
        const qsizetype before = body.size();
        body.resize(before + qsizetype(reply->bytesAvailable()));
        const qint64 read = reply->read(body.data() + before, body.size() - before);
        // Shrinks to what read() actually returned; a failed read keeps the earlier bytes.
        body.resize(before + qsizetype(std::max<qint64>(read, 0)));
        if (read <= 0)
            return;
    }
}

BodySizeLimit::BodySizeLimit(QNetworkReply *reply, qint64 maxBytes)
{
    if (!reply)
        return;
    m_state->reply = reply;
    m_state->maxBytes = maxBytes;
    reply->setReadBufferSize(readBufferBytes);
    // A weak pointer lets the connections outlive the object without keeping State alive.
    const std::weak_ptr<State> watched = m_state;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [watched] {
        const auto state = watched.lock();
        if (!state)
            return;
        bool known = false;
        const qint64 announced = state->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > state->maxBytes)
            state->stop();
        else if (known && announced > 0 && state->body.isEmpty())
            state->body.reserve(qsizetype(announced)); // one allocation for the whole body
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [watched] {
        if (const auto state = watched.lock())
            state->take();
    });
    // Received bytes count what came over the wire (compressed, perhaps).
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [watched](qint64 received, qint64) {
        const auto state = watched.lock();
        if (state && received > state->maxBytes)
            state->stop();
    });
}

QByteArray BodySizeLimit::takeBody()
{
    // A watch made without a reply holds nothing.
    if (!m_state->reply)
        return {};
    // Collects the bytes that came after the last readyRead.
    m_state->take();
    if (m_state->exceeded)
        return {};
    return std::exchange(m_state->body, QByteArray());
}

} // namespace zorvik
