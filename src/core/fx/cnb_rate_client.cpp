#include "core/fx/cnb_rate_client.h"

#include "core/fx/cnb_daily_rate_parser.h"
#include "core/fx/cnb_error.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"

namespace zorvik {

CNBRateClient::CNBRateClient(Clock &clock, const QUrl &baseUrl, CNBTransportLimits limits)
    : m_transport(clock, baseUrl, limits)
{
}

QCoro::Task<CNBDailyRates> CNBRateClient::fetch(Instant day, CancellationToken cancel)
{
    const CNBTransport::Call call = m_transport.begin();
    // A download aborted for the caller's cancel ends as a cancellation (the transport
    // throws OperationCancelled), never as a failed check.
    const CNBResponse response = co_await m_transport.send(CNBTransport::dailyPath, QStringLiteral("date"),
                                                           ReminderDates::text(day, QStringLiteral("dd.MM.yyyy")),
                                                           CNBDailyRateParser::maxBytes, cancel);
    if (response.status != 200 || !m_transport.isOwnOrigin(response.url))
        throw CNBError::unavailable();
    if (response.overLimit)
        throw CNBError::invalidData();
    co_return CNBDailyRateParser::parse(response.body, day, m_transport.clock().now());
}

} // namespace zorvik
