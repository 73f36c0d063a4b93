/*
 * Answers the workspace questions from GIO and the XDG data folders. Handlers come from GIO's
 * default for a URL scheme. Identifiers are desktop-file ids derived from where a file sits under
 * a data folder's applications directory. Copies are found by probing each data folder in turn.
 * Every call queries the system afresh and nothing is cached.
 */
#include "platform/ecosystem/system_ecosystem_workspace.h"

#include <QDir>
#include <QFileInfo>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace zorvik {

namespace {

const QString desktopSuffix = QStringLiteral(".desktop");

// The XDG data folders in GIO's order of precedence, as GIO read them at its first use.
QStringList dataFolders()
{
    // The user folder comes first, then the system ones, so the first match in the loops below
    // follows GIO's precedence.
    QStringList folders{QString::fromUtf8(g_get_user_data_dir())};
    for (const gchar *const *dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        folders.append(QString::fromUtf8(*dir));
    return folders;
}

QString standardised(const QString &path)
{
    // Made absolute and stripped of . and .. parts so prefix tests compare like with like;
    // symlinks are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Takes ownership of `info` and unrefs it. Returns none only for null, and an empty path when the
// handler is not backed by a desktop file.
std::optional<QString> pathOf(GAppInfo *info)
{
    if (!info)
        return std::nullopt;
    QString path;
    if (G_IS_DESKTOP_APP_INFO(info)) {
        if (const char *file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)))
            path = QString::fromUtf8(file);
    }
    g_object_unref(info);
    return path;
}

} // namespace

std::optional<QString> SystemEcosystemWorkspace::handlerForURL(const QUrl &url) const
{
    const QByteArray scheme = url.scheme().toUtf8();
    if (scheme.isEmpty())
        return std::nullopt;
    return pathOf(g_app_info_get_default_for_uri_scheme(scheme.constData()));
}

std::optional<QString> SystemEcosystemWorkspace::applicationForIdentifier(const QString &identifier) const
{
    if (identifier.isEmpty())
        return std::nullopt;
    const QByteArray id = (identifier + desktopSuffix).toUtf8();
    GDesktopAppInfo *info = g_desktop_app_info_new(id.constData());
    std::optional<QString> path = pathOf(info ? G_APP_INFO(info) : nullptr);
    // An info without a filename gives an empty path, which counts as no application for this
    // lookup.
    if (path && path->isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> SystemEcosystemWorkspace::identifierOfApplication(const QString &path) const
{
    // Only readable regular files ending in .desktop can get an id.
    if (path.isEmpty() || !path.endsWith(desktopSuffix))
        return std::nullopt;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return std::nullopt;
    const QString clean = standardised(path);
    for (const QString &folder : dataFolders()) {
        const QString prefix = standardised(folder + QStringLiteral("/applications")) + u'/';
        if (!clean.startsWith(prefix))
            continue;
        // Sub-folders become dashes in a desktop-file id.
        QString id = clean.mid(prefix.size());
        // For example, prefix /usr/share/applications/ and file kde/foo.desktop leave kde/foo,
        // which becomes kde-foo.
        id.chop(desktopSuffix.size());
        id.replace(u'/', u'-');
        if (!id.isEmpty())
            return id;
    }
    return std::nullopt;
}

QStringList SystemEcosystemWorkspace::applicationURLs(const QString &identifier) const
{
    QStringList paths;
    if (identifier.isEmpty())
        return paths;
    for (const QString &folder : dataFolders()) {
        // Only the top level of each applications folder is probed, so an id whose dashes came
        // from sub-folders is not found here.
        const QString path = folder + QStringLiteral("/applications/") + identifier + desktopSuffix;
        if (QFileInfo(path).isFile())
            paths.append(path);
    }
    return paths;
}

} // namespace zorvik
