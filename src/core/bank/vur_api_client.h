#pragma once

#include "core/bank/vur_statement_client.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace zorvik {

class VurRequestGate;

// Time limits of one bank exchange; tests shorten them.
struct VurTransportLimits {
    // No byte moved for this long ends the exchange.
    std::chrono::milliseconds requestTimeout{30000};
    // The whole exchange, from sending to the last byte of the answer.
    std::chrono::milliseconds transferTimeout{60000};
    // Answers larger than this are scrubbed and decoded on a worker thread.
    qsizetype offThreadDecodeBytes = 256 * 1024;
    // A larger answer is refused as the bank's "too many records" (the period is then
    // split); far above a real year of statements, below what decoding could hold.
    qint64 maxBodyBytes = qint64(256) * 1024 * 1024;
};

// The only code that talks to the bank: one GET per call on the read-only REST
// interface, through the per-token gate, with every status and transport failure
// mapped to VurAPIError and every token-shaped run removed before decoding.
// Redirects are refused, and nothing (cookies, cache, credentials) is kept. A client
// destroyed while calls run ends them with OperationCancelled. Main thread.
class VurAPIClient final : public QObject, public VurStatementClient {
    Q_OBJECT
public:
    // An invalid `baseUrl` (see acceptedBaseUrl) makes every fetch fail with
    // networkUnavailable without contacting anything.
    explicit VurAPIClient(VurRequestGate &gate, const QUrl &baseUrl = configuredBaseUrl(),
                          VurTransportLimits limits = {}, QObject *parent = nullptr);
    ~VurAPIClient() override;

    QCoro::Task<VurStatement> fetch(QString token, VurStatementRequest request,
                                    CancellationToken cancel = {}) override;
    Instant nextAllowed(const QString &tokenID) const override;

    const QUrl &baseUrl() const { return m_baseUrl; }

    // The base URL of the build (ZORVIK_VUR_API_BASE at configure time), replaced as a
    // whole by the environment variable ZORVIK_VUR_API_BASE when that is set. Invalid
    // when the chosen text is not acceptable.
    static QUrl configuredBaseUrl();
    // "https://host[:port]/path/" for any host, plain "http" only for loopback hosts;
    // no user info, query or fragment. The path gets a final "/".
    static std::optional<QUrl> acceptedBaseUrl(const QString &text);

Q_SIGNALS:
    // Internal: the one request slot became free (or a waiter's cancel came).
    void sendSlotFreed();

private:
    QCoro::Task<VurStatement> exchange(QString token, QString tokenID, VurStatementRequest request,
                                       CancellationToken cancel);
    QUrl makeUrl(const QString &token, const VurStatementRequest &request) const;
    static void releaseSendSlot(const QPointer<VurAPIClient> &client);

    VurRequestGate &m_gate;
    QUrl m_baseUrl;
    VurTransportLimits m_limits;
    QNetworkAccessManager *m_network;
    bool m_sending = false;
    // Tokens of the calls running now, freed in the gate by whichever ends first: the
    // call or the client.
    QSet<QString> m_reserved;
};

} // namespace zorvik
