#include "platform/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <ftw.h>
#include <sys/stat.h>

namespace zorvik {

namespace {

QString &dataOverride()
{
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
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &root : {AppFolders::dataRoot(), AppFolders::configRoot()}) {
        if (root.isEmpty())
            continue;
        const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        if (clean == cleanRoot || clean.startsWith(cleanRoot + u'/'))
            return cleanRoot;
    }
    QString existing = clean;
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    return existing;
}

} // namespace

bool ensurePrivateFolder(const QString &path)
{
    return !path.isEmpty() && makePrivateFolders(privateRootOf(path), path);
}

void tightenPrivateTree(const QString &root)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(root);
    if (root.isEmpty() || ::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Folders come before what they hold, so each is closed to others before it is walked.
    const auto tighten = [](const char *path, const struct stat *info, int kind, struct FTW *) -> int {
        const mode_t mode = kind == FTW_D || kind == FTW_DNR ? 0700 : kind == FTW_F && S_ISREG(info->st_mode) ? 0600 : 0;
        if (mode && (info->st_mode & 07777) != mode)
            ::chmod(path, mode);
        return 0;
    };
    ::nftw(native.constData(), tighten, 16, FTW_PHYS | FTW_MOUNT);
}

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    const QString folder = QFileInfo(path).absolutePath();
    return !path.isEmpty() && writePrivateFile(privateRootOf(folder), path, data);
}

} // namespace zorvik
