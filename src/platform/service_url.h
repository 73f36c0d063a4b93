#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zorvik {

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const QString &host);

// The address of a remote service as a build setting or environment value allows it:
// "https://host[:port]/path/" for any host, plain "http" only on a loopback host; no user
// info, query or fragment. The path gets a final "/".
std::optional<QUrl> acceptedServiceUrl(const QString &text);

} // namespace zorvik
