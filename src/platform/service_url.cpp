/*
 * Checks whether a host is loopback, and checks a service address against the allowed forms,
 * giving its path a final slash.
 */
#include "platform/service_url.h"

#include <QHostAddress>

namespace zorvik {

bool isLoopbackHost(const QString &host)
{
    QHostAddress address;
    if (address.setAddress(host))
        return address.isLoopback();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> acceptedServiceUrl(const QString &text)
{
    // StrictMode makes text with characters that URLs do not allow invalid, instead of being
    // corrected.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return std::nullopt;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path);
    return url;
}

} // namespace zorvik
