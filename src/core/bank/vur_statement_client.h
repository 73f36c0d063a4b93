#pragma once

#include "core/bank/vur_statement.h"
#include "core/bank/vur_statement_request.h"
#include "foundation/cancellation_token.h"
#include "foundation/instant.h"

#include <QCoroTask>
#include <QString>

namespace zorvik {

// The statement source of the synchronisation; VurAPIClient is the real one.
class VurStatementClient {
public:
    virtual ~VurStatementClient() = default;

    // One download. Fails with VurAPIError, or with OperationCancelled once `cancel`
    // has been cancelled.
    virtual QCoro::Task<VurStatement> fetch(QString token, VurStatementRequest request,
                                            CancellationToken cancel = {}) = 0;
    // The wall-clock date from which a request for the token fingerprint may start.
    virtual Instant nextAllowed(const QString &tokenID) const = 0;
};

} // namespace zorvik
