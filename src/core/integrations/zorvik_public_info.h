#pragma once

#include <QString>
#include <QUrl>

namespace zorvik {

// The product's public web pages, and the lines of the About window built from what the
// running program knows of itself.
namespace ZorvikPublicInfo {

// The organisation's domain, the same the application names itself with.
inline const QString host = QStringLiteral("brennholt.cz");

QUrl website();
QUrl support();
QUrl privacyPolicy();

// "Verze 1.4 (27)"; "—" stands for a version or build that is not known.
QString versionLine(const QString &version, const QString &build);

} // namespace ZorvikPublicInfo

} // namespace zorvik
