/*
 * Fetches one ČNB year file. fetch checks the year against the current Prague year, holds a
 * transport call for the whole request, and maps every failure to either CNBError::unavailable or
 * OperationCancelled. load sends the request and accepts only a 200 response whose body is within
 * the limit and which comes from the transport's own origin and the year path.
 */
#include "core/fx/cnb_history_client.h"

#include "core/fx/cnb_annual_rate_parser.h"
#include "core/fx/cnb_error.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <exception>

namespace zorvik {

CNBHistoryClient::CNBHistoryClient(Clock &clock, const QUrl &baseUrl, CNBTransportLimits limits)
    : m_transport(clock, baseUrl, limits)
{
}

QCoro::Task<CNBYearRates> CNBHistoryClient::fetch(qint64 year, CancellationToken cancel)
{
    const int currentYear = PragueCalendar::fields(m_transport.clock().now()).year;
    if (year < 1991 || year > currentYear)
        throw CNBError::busy();
    // call lives until fetch returns, across the awaited load.
    const CNBTransport::Call call = m_transport.begin();
    try {
        co_return co_await load(year, cancel);
    } catch (const OperationCancelled &) {
        throw;
    } catch (...) {
        // A failure that arrives after cancel has fired is reported as a cancellation, not as
        // unavailable.
        if (cancel.isCancelled())
            throw OperationCancelled();
        throw CNBError::unavailable();
    }
}

QCoro::Task<CNBYearRates> CNBHistoryClient::load(qint64 year, CancellationToken cancel)
{
    const CNBResponse response = co_await m_transport.send(CNBTransport::yearPath, QStringLiteral("rok"),
                                                           QString::number(year), CNBAnnualRateParser::maxBytes, cancel);
    if (response.status != 200 || response.overLimit || !m_transport.isOwnOrigin(response.url)
        || response.url.path() != CNBTransport::yearPath)
        throw CNBError::unavailable();
    co_return CNBAnnualRateParser::parse(response.body, year, m_transport.clock().now());
}

} // namespace zorvik
