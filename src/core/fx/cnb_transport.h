#pragma once

#include "foundation/cancellation_token.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zorvik {

class Clock;

// Time limits and spacing of one ČNB client; tests shorten the timeouts.
struct CNBTransportLimits {
    // No byte moved for this long ends the request.
    std::chrono::milliseconds requestTimeout{25000};
    // The whole transfer of one request.
    std::chrono::milliseconds transferTimeout{35000};
    // The least time, in seconds of uptime, between the starts of two requests.
    double cooldown = 2;
};

// What came back for one request; the caller judges it.
struct CNBResponse {
    int status = 0; // 0: no HTTP status
    QUrl url;
    QByteArray body;
    // The body (or its announced length) passed the caller's limit and the
    // download was abandoned; `body` is then incomplete.
    bool overLimit = false;
};

// The locked-down connection of one ČNB client: its own network access manager (no
// cookies, cache or stored credentials, redirects answered as they are), one call at a
// time, and requests spaced by the cooldown on the monotonic clock.
class CNBTransport {
public:
    static const QString dailyPath;
    static const QString yearPath;

    // An invalid `baseUrl` makes every request fail with unavailable without sending.
    explicit CNBTransport(Clock &clock, const QUrl &baseUrl = configuredBaseUrl(), CNBTransportLimits limits = {});
    ~CNBTransport();
    CNBTransport(const CNBTransport &) = delete;
    CNBTransport &operator=(const CNBTransport &) = delete;

    // Marks the client busy until the returned guard ends; CNBError::busy when a call
    // is already running. Must run before the call's first suspension. The guard shares
    // the flag: a cancelled call may end after its client went.
    class Call {
    public:
        explicit Call(std::shared_ptr<bool> flag) : m_flag(std::move(flag)) { *m_flag = true; }
        Call(Call &&other) noexcept = default;
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;
        ~Call()
        {
            if (m_flag)
                *m_flag = false;
        }

    private:
        std::shared_ptr<bool> m_flag;
    };
    Call begin();

    // Waits for the spacing, then sends one GET of `path` with one query item. Throws
    // OperationCancelled when `cancel` fires (the spacing is then left unchanged if
    // nothing was sent) or the transport is destroyed before the call ends, and
    // CNBError::unavailable on any loading failure. Stops reading once the body passes
    // `maxBody` bytes.
    QCoro::Task<CNBResponse> send(QString path, QString queryName, QString queryValue, qsizetype maxBody,
                                  CancellationToken cancel);

    bool inFlight() const { return *m_inFlight; }
    // Uptime when the last request was sent.
    std::optional<double> previous() const { return m_previous; }
    const QUrl &baseUrl() const { return m_baseUrl; }
    Clock &clock() const { return m_clock; }

    // Same scheme, host and port as the base.
    bool isOwnOrigin(const QUrl &url) const;

    // The build's ZORVIK_CNB_BASE, replaced by the environment variable of the same name
    // when set; https, or http on a loopback host. Invalid when refused.
    static QUrl configuredBaseUrl();
    static std::optional<QUrl> acceptedBaseUrl(const QString &text);

private:
    Clock &m_clock;
    QUrl m_baseUrl;
    CNBTransportLimits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_session;
    std::shared_ptr<bool> m_inFlight = std::make_shared<bool>(false);
    std::optional<double> m_previous;
};

} // namespace zorvik
