#include "platform/body_size_limit.h"

#include <QNetworkReply>

namespace zorvik {

BodySizeLimit::BodySizeLimit(QNetworkReply *reply, qint64 maxBytes)
{
    if (!reply)
        return;
    // The flag is shared with the connections, which may outlive this watch.
    const auto stop = [reply, exceeded = m_exceeded] {
        if (*exceeded)
            return;
        *exceeded = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, stop] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maxBytes)
            stop();
    });
    // Received bytes count what came over the wire; what waits to be read counts what
    // decompression made of it.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes, stop](qint64 received, qint64) {
        if (received > maxBytes || reply->bytesAvailable() > maxBytes)
            stop();
    });
}

} // namespace zorvik
