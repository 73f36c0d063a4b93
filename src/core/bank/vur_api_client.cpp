#include "core/bank/vur_api_client.h"

#include "core/bank/vur_secret.h"
#include "core/bank/vur_token_error.h"
#include "core/bank/vur_token_validator.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_dates.h"
#include "core/bank/vur_request_gate.h"
#include "core/bank/vur_statement_decoder.h"
#include "core/kit/worker_pool.h"
#include "foundation/operation_cancelled.h"
#include "foundation/text_rules.h"
#include "platform/private_get.h"
#include "platform/private_network.h"
#include "platform/service_url.h"
#include "platform/signal_or_destroyed.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <charconv>
#include <exception>
#include <functional>
#include <memory>

#ifndef ZORVIK_VUR_API_BASE_DEFAULT
#define ZORVIK_VUR_API_BASE_DEFAULT "https://api.bank.invalid/v1/rest/"
#endif

namespace zorvik {

namespace {

constexpr double defaultRetryAfter = 30;

// The whole header must be a number of seconds; anything else (an HTTP date, words,
// white space) means the default wait.
double retryAfterSeconds(QByteArray text)
{
    if (text.startsWith('+'))
        text.remove(0, 1);
    double value = 0;
    const char *first = text.constData();
    const char *last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.isEmpty() || ec != std::errc() || end != last)
        return defaultRetryAfter;
    return value;
}

// Removes the token and everything shaped like one before the text is parsed.
// Each form of the body is let go as soon as the next one exists: a statement may be
// hundreds of megabytes, and only one of them is needed at a time.
std::optional<VurStatement> scrubAndDecode(QByteArray body, const QString &token)
{
    QByteArray scrubbed;
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(body);
        body = QByteArray();
        if (utf8.hasError())
            return std::nullopt;
        text.replace(token, tokenPlaceholder, Qt::CaseSensitive);
        text = replacingTokenRuns(text);
        scrubbed = text.toUtf8();
    }
    try {
        return VurStatementDecoder::decode(scrubbed);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

VurAPIClient::VurAPIClient(VurRequestGate &gate, const QUrl &baseUrl, VurTransportLimits limits, QObject *parent)
    : QObject(parent), m_gate(gate), m_limits(limits), m_network(new QNetworkAccessManager(this))
{
    if (baseUrl.isValid())
        m_baseUrl = acceptedBaseUrl(baseUrl.toString()).value_or(QUrl());
    configurePrivateSession(*m_network);
}

VurAPIClient::~VurAPIClient()
{
    // The gate may go with the client, before the calls it ends hear of it: they find
    // their tokens freed here and leave the gate alone.
    for (const QString &tokenID : std::as_const(m_reserved))
        m_gate.finish(tokenID);
}

Instant VurAPIClient::nextAllowed(const QString &tokenID) const
{
    return m_gate.nextAllowed(tokenID);
}

QUrl VurAPIClient::configuredBaseUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("ZORVIK_VUR_API_BASE");
    const QString text = fromEnvironment.isEmpty() ? QStringLiteral(ZORVIK_VUR_API_BASE_DEFAULT) : fromEnvironment;
    if (const auto url = acceptedBaseUrl(text))
        return *url;
    qWarning("Zorvik: bank base URL \"%s\" refused: it must be https, or http on a loopback address.",
             qUtf8Printable(text));
    return {};
}

std::optional<QUrl> VurAPIClient::acceptedBaseUrl(const QString &text)
{
    return acceptedServiceUrl(text);
}

void VurAPIClient::releaseSendSlot(const QPointer<VurAPIClient> &client)
{
    // The exchange may end after the client is gone.
    if (!client)
        return;
    client->m_sending = false;
    QMetaObject::invokeMethod(client, &VurAPIClient::sendSlotFreed, Qt::QueuedConnection);
}

QUrl VurAPIClient::makeUrl(const QString &token, const VurStatementRequest &request) const
{
    // The token is 64 letters and digits and the days are "yyyy-MM-dd": nothing to escape.
    QString path = m_baseUrl.path();
    if (request.isLast()) {
        path += QStringLiteral("last/") + token;
    } else {
        path += QStringLiteral("periods/") + token + QLatin1Char('/') + VurDates::string(request.range()->start())
            + QLatin1Char('/') + VurDates::string(request.range()->end());
    }
    path += QStringLiteral("/transactions.json");
    QUrl url = m_baseUrl;
    url.setPath(path);
    return url;
}

QCoro::Task<VurStatement> VurAPIClient::fetch(QString token, VurStatementRequest request, CancellationToken cancel)
{
    QString validToken;
    try {
        validToken = VurTokenValidator::validate(token);
    } catch (const VurTokenError &) {
        throw VurAPIError::invalidToken();
    }
    if (cancel.isCancelled())
        throw OperationCancelled();
    if (!m_baseUrl.isValid())
        throw VurAPIError::networkUnavailable();

    const QString tokenID = VurSecret::fingerprint(validToken);
    m_gate.reserve(tokenID);
    m_reserved.insert(tokenID);
    const QPointer<VurAPIClient> self(this);

    // Whatever happens from here, the token stops being in flight before the caller
    // hears of it; the spacing of the reservation stays.
    std::exception_ptr failure;
    std::optional<VurStatement> statement;
    try {
        statement = co_await exchange(validToken, tokenID, std::move(request), cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->m_reserved.remove(tokenID);
        self->m_gate.finish(tokenID);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*statement);
}

QCoro::Task<VurStatement> VurAPIClient::exchange(QString token, QString tokenID, VurStatementRequest request,
                                                 CancellationToken cancel)
{
    // Every wait below may outlast the client; its going ends the exchange as cancelled.
    const QPointer<VurAPIClient> self(this);
    // One request on the wire per client, so the bank host sees one connection.
    while (m_sending) {
        if (cancel.isCancelled())
            throw OperationCancelled();
        const QMetaObject::Connection wake = cancel.onCancelled(this, [this] { Q_EMIT sendSlotFreed(); });
        const bool stayed = co_await SignalOrDestroyed(this, &VurAPIClient::sendSlotFreed);
        if (!stayed)
            throw OperationCancelled();
        QObject::disconnect(wake);
    }
    if (cancel.isCancelled())
        throw OperationCancelled();
    m_sending = true;
    // A named function, not a lambda: the guard lives in the coroutine's frame.
    const auto releaseSlot = qScopeGuard(std::bind_front(&VurAPIClient::releaseSendSlot, self));

    const QNetworkRequest networkRequest =
        privateRequest(makeUrl(token, request), m_limits.requestTimeout, "application/json");

    EndedReply ended =
        co_await privateGet(*m_network, networkRequest, m_limits.transferTimeout, m_limits.maxBodyBytes, cancel);
    if (ended.body.exceeded())
        throw VurAPIError::tooManyRecords();
    if (ended.overTime)
        throw VurAPIError::networkUnavailable();
    // Qt turns some HTTP answers (400, 407, 418, ...) into network errors; the status
    // decides whenever there is one, and only an answer without any is a transport failure.
    const QVariant statusAttribute = ended.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        if (ended.reply->error() != QNetworkReply::NoError)
            throw VurAPIError::networkUnavailable();
        throw VurAPIError::invalidResponse();
    }

    const int status = statusAttribute.toInt();
    switch (status) {
    case 200:
        // A body cut off after the headers is a lost connection, not a bad statement.
        if (ended.reply->error() != QNetworkReply::NoError)
            throw VurAPIError::networkUnavailable();
        break;
    case 401:
    case 403:
    case 500:
        throw VurAPIError::invalidToken();
    case 409: {
        const double retryAfter = ended.reply->hasRawHeader("Retry-After")
                                      ? retryAfterSeconds(ended.reply->rawHeader("Retry-After"))
                                      : defaultRetryAfter;
        throw VurAPIError::throttled(m_gate.penalize(tokenID, retryAfter));
    }
    case 413:
        throw VurAPIError::tooManyRecords();
    case 422:
        throw VurAPIError::historyLocked();
    default:
        throw VurAPIError::unexpectedHTTP(status);
    }

    QByteArray body = ended.body.takeBody();
    if (ended.body.exceeded())
        throw VurAPIError::tooManyRecords();
    ended.reply.reset();
    std::optional<VurStatement> statement;
    if (body.size() > m_limits.offThreadDecodeBytes)
        statement = co_await QtConcurrent::run(workerPool(), scrubAndDecode, std::move(body), token);
    else
        statement = scrubAndDecode(std::move(body), token);
    if (cancel.isCancelled())
        throw OperationCancelled();
    if (!statement)
        throw VurAPIError::invalidResponse();
    co_return std::move(*statement);
}

} // namespace zorvik
