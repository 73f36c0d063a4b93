#pragma once

#include "foundation/cancellation_token.h"

class QNetworkReply;

namespace zorvik {

// Aborts `reply` when `token` is cancelled while the reply is still running
// (at once when it is already cancelled). The watch ends with the reply.
void abortOnCancel(QNetworkReply *reply, const CancellationToken &token);

} // namespace zorvik
