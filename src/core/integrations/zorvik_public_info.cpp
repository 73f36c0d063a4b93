/*
 * Builds the https URLs of the product's pages on the shared host, and the About window's version
 * line.
 */
#include "core/integrations/zorvik_public_info.h"

namespace zorvik::ZorvikPublicInfo {

namespace {

QUrl page(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    return url;
}

} // namespace

QUrl website()
{
    // Each URL is built once on the first call and then returned from the function-local static.
    static const QUrl url = page(QStringLiteral("/aplikace/zorvik"));
    return url;
}

QUrl support()
{
    static const QUrl url = page(QStringLiteral("/aplikace/zorvik/podpora"));
    return url;
}

QUrl privacyPolicy()
{
    static const QUrl url = page(QStringLiteral("/aplikace/zorvik/soukromi"));
    return url;
}

QString versionLine(const QString &version, const QString &build)
{
    // An empty version or build each becomes "—", so two empty inputs give "Verze — (—)".
    const auto known = [](const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; };
    return QStringLiteral("Verze %1 (%2)").arg(known(version), known(build));
}

} // namespace zorvik::ZorvikPublicInfo
