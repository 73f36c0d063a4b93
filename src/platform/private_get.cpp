#include "platform/private_get.h"

#include "foundation/operation_cancelled.h"
#include "platform/abort_on_cancel.h"

#include <QNetworkAccessManager>
#include <QTimer>

namespace zorvik {

QCoro::Task<EndedReply> privateGet(QNetworkAccessManager &session, QNetworkRequest request,
                                   std::chrono::milliseconds transferTimeout, qint64 maxBodyBytes,
                                   CancellationToken cancel)
{
    QNetworkReply *r = session.get(request);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(r);
    abortOnCancel(r, cancel);
    // A misbehaving server must not fill memory: stop as soon as the body cannot fit.
    BodySizeLimit body(r, maxBodyBytes);
    bool overTime = false;
    QTimer transferLimit;
    transferLimit.setSingleShot(true);
    QObject::connect(&transferLimit, &QTimer::timeout, r, [&overTime, r] {
        overTime = true;
        r->abort();
    });
    transferLimit.start(transferTimeout);

    const bool replyStayed = co_await ReplyFinished(r);
    if (!replyStayed) {
        // The session deleted the reply as it went.
        (void)reply.release();
        throw OperationCancelled();
    }
    transferLimit.stop();
    if (cancel.isCancelled())
        throw OperationCancelled();
    EndedReply ended{std::move(reply), std::move(body), overTime};
    co_return std::move(ended);
}

} // namespace zorvik
