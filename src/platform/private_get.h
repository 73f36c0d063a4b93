#pragma once

#include "foundation/cancellation_token.h"
#include "platform/body_size_limit.h"
#include "platform/reply_finished.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace zorvik {

// A reply that ran to its end, for the caller to judge.
struct EndedReply {
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    // exceeded() when the body passed the limit and the reply was aborted for it.
    BodySizeLimit body;
    // The whole-transfer limit aborted the reply.
    bool overTime = false;
};

// Sends `request` on `session` and waits for the reply's end, aborting the reply when
// `cancel` fires, when the whole transfer outlasts `transferTimeout` or once the body
// passes `maxBodyBytes`. Goes on from a posted event, after everything that hears the
// reply's end. Throws OperationCancelled when `cancel` fired, or when the session went,
// and the reply with it, before then: the caller must then touch neither the session
// nor its owner.
QCoro::Task<EndedReply> privateGet(QNetworkAccessManager &session, QNetworkRequest request,
                                   std::chrono::milliseconds transferTimeout, qint64 maxBodyBytes,
                                   CancellationToken cancel);

} // namespace zorvik
