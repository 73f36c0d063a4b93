/*
 * Sets up a network manager and its requests so that they keep no state between requests. The
 * manager gets a cookie jar that never hands out or keeps cookies, gets manual redirects and no
 * HSTS, and leaves its replies to the caller. Each request repeats the redirect, cookie and
 * credential settings as attributes, and skips the cache for both reading and writing.
 * isTransportError sorts Qt's error codes by their numeric ranges.
 */
#include "platform/private_network.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace zorvik {

namespace {

// Answers no cookies and refuses every one offered, so nothing is stored even if a request's
// attributes ask otherwise.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

void configurePrivateSession(QNetworkAccessManager &session)
{
    session.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    session.setCookieJar(new NoCookieJar(&session));
    session.setStrictTransportSecurityEnabled(false);
    // Replies are not deleted by the manager when they finish; the caller must delete them.
    session.setAutoDeleteReplies(false);
}

QNetworkRequest privateRequest(const QUrl &url, std::chrono::milliseconds requestTimeout, const QByteArray &accept)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Qt's transfer timeout aborts the reply when no data moves for that long, so a slow but
    // steady download is not cut off by it.
    request.setTransferTimeout(int(requestTimeout.count()));
    request.setRawHeader("Accept", accept);
    return request;
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    // Qt's error code ranges are as follows. Codes 1–99 are network errors and 100–199 are proxy
    // errors, which both count here. Codes 200–299 are content errors, derived from HTTP status,
    // and codes from 400 up are server errors; neither counts. Codes 300–399 are protocol
    // failures, which count. For example, ConnectionRefusedError (1) is a transport error, while
    // ContentNotFoundError (203) is not.
    return (code >= 1 && code < 200) || (code >= 300 && code < 400);
}

} // namespace zorvik
