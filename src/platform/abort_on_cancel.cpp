/*
 * Cancelling the token aborts the reply while it still runs; a null reply or an uncancellable
 * token adds no watch.
 */
#include "platform/abort_on_cancel.h"

#include <QNetworkReply>

namespace zorvik {

void abortOnCancel(QNetworkReply *reply, const CancellationToken &token)
{
    if (!reply || !token.canBeCancelled())
        return;
    token.onCancelled(reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
}

} // namespace zorvik
