/*
 * Sends the single GET requests of one ČNB client and turns each reply into a CNBResponse or an
 * exception. The base URL is checked once at construction, and an empty one makes every send fail.
 * `begin` hands out a Call guard on a shared busy flag, which callers take before their first
 * suspension. `send` then waits out the cooldown from the previous start, records the new start
 * time, builds the URL from the base origin, path and one query item, and downloads through the
 * private session within the limits.
 */
#include "core/fx/cnb_transport.h"

#include "core/fx/cnb_error.h"
#include "foundation/operation_cancelled.h"
#include "platform/clock.h"
#include "platform/private_get.h"
#include "platform/private_network.h"
#include "platform/service_url.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <memory>

#ifndef ZORVIK_CNB_BASE_DEFAULT
#define ZORVIK_CNB_BASE_DEFAULT "https://www.cnb.cz"
#endif

namespace zorvik {

const QString CNBTransport::dailyPath =
    QStringLiteral("/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/denni_kurz.txt");
const QString CNBTransport::yearPath =
    QStringLiteral("/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/rok.txt");

CNBTransport::CNBTransport(Clock &clock, const QUrl &baseUrl, CNBTransportLimits limits)
    : m_clock(clock), m_limits(limits), m_session(std::make_unique<QNetworkAccessManager>())
{
    // A refused or invalid base leaves `m_baseUrl` as an empty, invalid QUrl, so `send` throws
    // unavailable before touching the network.
    if (baseUrl.isValid())
        m_baseUrl = acceptedBaseUrl(baseUrl.toString()).value_or(QUrl());
    configurePrivateSession(*m_session);
}

CNBTransport::~CNBTransport() = default;

QUrl CNBTransport::configuredBaseUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("ZORVIK_CNB_BASE");
    // An empty variable counts as unset and falls back to the build's default.
    const QString text = fromEnvironment.isEmpty() ? QStringLiteral(ZORVIK_CNB_BASE_DEFAULT) : fromEnvironment;
    if (const auto url = acceptedBaseUrl(text))
        return *url;
    qWarning("Zorvik: ČNB address \"%s\" refused: it must be https, or http on a loopback address.",
             qUtf8Printable(text));
    return {};
}

std::optional<QUrl> CNBTransport::acceptedBaseUrl(const QString &text)
{
    std::optional<QUrl> url = acceptedServiceUrl(text);
    // The ČNB paths are absolute: only the origin of the setting counts.
    if (url)
        url->setPath(QString());
    return url;
}

bool CNBTransport::isOwnOrigin(const QUrl &url) const
{
    return m_baseUrl.isValid() && url.scheme().compare(m_baseUrl.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(m_baseUrl.host(), Qt::CaseInsensitive) == 0
        && url.port(-1) == m_baseUrl.port(-1);
}

CNBTransport::Call CNBTransport::begin()
{
    // The flag is shared with live Call guards, so it stays set until the guard of the running
    // call is destroyed, even after the transport itself goes.
    if (*m_inFlight)
        throw CNBError::busy();
    return Call(m_inFlight);
}

QCoro::Task<CNBResponse> CNBTransport::send(QString path, QString queryName, QString queryValue, qsizetype maxBody,
                                            CancellationToken cancel)
{
    // The session goes with the transport: a client that went during the pause ends the
    // call as cancelled, before anything of it is touched.
    const QPointer<QNetworkAccessManager> session = m_session.get();
    if (m_previous) {
        // Example: previous start at uptime 100.0, cooldown 2 and uptime now 101.5 give a wait of
        // 0.5 seconds; at uptime 103 the wait is negative and no sleep happens.
        const double wait = *m_previous + m_limits.cooldown - m_clock.uptime();
        if (wait > 0) {
            const bool slept = co_await m_clock.sleep(wait, cancel);
            if (!slept)
                throw OperationCancelled();
        }
        if (!session)
            throw OperationCancelled();
    }
    if (cancel.isCancelled())
        throw OperationCancelled();
    if (!m_baseUrl.isValid())
        throw CNBError::unavailable();
    // Set only after the cancellation and base checks, so a call that ends before sending leaves
    // the spacing as it was.
    m_previous = m_clock.uptime();

    QUrl url = m_baseUrl;
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(queryName, queryValue);
    url.setQuery(query);

    const QNetworkRequest request = privateRequest(url, m_limits.requestTimeout, "text/plain");
    EndedReply ended = co_await privateGet(*m_session, request, m_limits.transferTimeout, maxBody, cancel);
    QNetworkReply *r = ended.reply.get();
    CNBResponse response;
    response.url = r->url();
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.status = status.isValid() ? status.toInt() : 0;
    // The body is kept only when it arrived whole and without a timeout or transport error;
    // otherwise `response.body` stays empty.
    if (!ended.body.exceeded() && !ended.overTime && !isTransportError(r->error()))
        response.body = ended.body.takeBody();
    // An oversized body is reported, not thrown, so the caller still sees the status and URL and
    // decides.
    if (ended.body.exceeded()) {
        response.overLimit = true;
        co_return response;
    }
    if (ended.overTime || isTransportError(r->error()))
        throw CNBError::unavailable();
    // Any HTTP status that is not a transport error comes back here for the caller to judge.
    co_return response;
}

} // namespace zorvik
