/*
 * Resolves the data and configuration roots and routes private folder and file writes below them.
 * Overrides live in process-wide statics that every caller sees. Each write first finds the root
 * that holds the path, so link refusal applies only below that root.
 */
#include "platform/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvik {

namespace {

QString &dataOverride()
{
    // Empty means no override.
    static QString path;
    return path;
}

QString &configOverride()
{
    static QString path;
    return path;
}

} // namespace

QString AppFolders::dataRoot()
{
    return dataOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                    : dataOverride();
}

QString AppFolders::configRoot()
{
    return configOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                                      : configOverride();
}

void AppFolders::setDataRootOverride(const QString &path)
{
    dataOverride() = path;
}

void AppFolders::setConfigRootOverride(const QString &path)
{
    configOverride() = path;
}

namespace {

// The root below which links are refused: the data or configuration root that
// holds `folder`, otherwise its nearest existing ancestor (a place chosen outside
// the application's own folders is taken as it is).
QString privateRootOf(const QString &folder)
{
    // Cleaned absolute paths, so "a/../b" and relative paths compare like the roots.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &root : {AppFolders::dataRoot(), AppFolders::configRoot()}) {
        if (root.isEmpty())
            continue;
        const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        // The trailing "/" keeps "/data2" from counting as below "/data".
        if (clean == cleanRoot || clean.startsWith(cleanRoot + u'/'))
            return cleanRoot;
    }
    QString existing = clean;
    // Climbs to the nearest folder that exists; it stops at "/" at the latest.
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    return existing;
}

} // namespace

bool ensurePrivateFolder(const QString &path)
{
    // An empty path is refused before any root is looked up.
    return !path.isEmpty() && makePrivateFolders(privateRootOf(path), path);
}

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    // The root is found from the file's folder, so a file directly in a root still gets that root.
    const QString folder = QFileInfo(path).absolutePath();
    return !path.isEmpty() && writePrivateFile(privateRootOf(folder), path, data);
}

} // namespace zorvik
