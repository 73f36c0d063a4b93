#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

namespace zorvik {

// Sets up a network access manager that keeps nothing between requests: no cookies
// (whatever a request says), redirects handed back as answers, no HSTS store, replies
// owned by the caller.
void configurePrivateSession(QNetworkAccessManager &session);

// A GET request that always goes to the network, neither reads nor stores cookies or
// credentials, refuses redirects and gives up after `requestTimeout` without data.
QNetworkRequest privateRequest(const QUrl &url, std::chrono::milliseconds requestTimeout, const QByteArray &accept);

// Failures of the connection itself, as opposed to errors Qt derives from an HTTP status.
bool isTransportError(QNetworkReply::NetworkError error);

} // namespace zorvik
