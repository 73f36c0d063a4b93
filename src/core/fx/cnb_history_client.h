#pragma once

#include "core/fx/cnb_history_fetching.h"
#include "core/fx/cnb_transport.h"
#include "platform/clock.h"

namespace zorvik {

// Fetches the year file of one year from the ČNB, like CNBRateClient, with its own
// connection and spacing. Main thread.
class CNBHistoryClient final : public CNBHistoryFetching {
public:
    explicit CNBHistoryClient(Clock &clock = systemClock(), const QUrl &baseUrl = CNBTransport::configuredBaseUrl(),
                              CNBTransportLimits limits = {});

    // busy: a call is running, or the year is before 1991 or after the current Prague
    // year (nothing sent); unavailable: any other failure, a refused body included.
    // OperationCancelled when `cancel` fires.
    QCoro::Task<CNBYearRates> fetch(qint64 year, CancellationToken cancel = {}) override;

    const CNBTransport &transport() const { return m_transport; }

private:
    QCoro::Task<CNBYearRates> load(qint64 year, CancellationToken cancel);

    CNBTransport m_transport;
};

} // namespace zorvik
