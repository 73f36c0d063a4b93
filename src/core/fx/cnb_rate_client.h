#pragma once

#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_transport.h"
#include "platform/clock.h"

namespace zorvik {

// Fetches the daily ticket of one day from the ČNB: one request at a time, spaced by
// the cooldown, every failure mapped to one CNBError. Main thread.
class CNBRateClient final : public CNBFetching {
public:
    explicit CNBRateClient(Clock &clock = systemClock(), const QUrl &baseUrl = CNBTransport::configuredBaseUrl(),
                           CNBTransportLimits limits = {});

    // busy: a call is running; unavailable: no usable answer; invalidData: the body is
    // no valid ticket for the day. OperationCancelled when `cancel` fires.
    QCoro::Task<CNBDailyRates> fetch(Instant day, CancellationToken cancel = {}) override;

    const CNBTransport &transport() const { return m_transport; }

private:
    CNBTransport m_transport;
};

} // namespace zorvik
