/*
 * Turns a chosen folder into a bookmark holding its canonical path and its filesystem root, reads
 * that bookmark back, and checks at each access start that the path is still a usable directory on
 * the same filesystem. makeBookmark and startAccess share the lstat and QStorageInfo helpers;
 * resolve only parses the JSON and never touches the disk.
 */
#include "core/backup/local_folder_backup_destination.h"

#include "core/backup/automatic_backup_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

[[noreturn]] void folderUnavailable()
{
    throw AutomaticBackupError(AutomaticBackupError::Kind::folder);
}

// A directory itself, not a link to one.
bool isRealDirectory(const QString &path)
{
    struct stat info {};
    // lstat does not follow a final link, so a symlink to a directory reports a link here and
    // fails.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString filesystemRoot(const QString &path)
{
    const QStorageInfo storage(path);
    return storage.isValid() ? storage.rootPath() : QString();
}

} // namespace

QByteArray LocalFolderBackupDestination::makeBookmark(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, which makes a missing folder fail
    // before any filesystem lookup.
    if (canonical.isEmpty() || !isRealDirectory(canonical))
        folderUnavailable();
    const QString root = filesystemRoot(canonical);
    if (root.isEmpty())
        folderUnavailable();
    JsonWriteOptions options;
    options.sortedKeys = true;
    return writeJson(JsonObject{{QStringLiteral("path"), canonical}, {QStringLiteral("root"), root}}, options);
}

BackupDestinationAccess::Resolved LocalFolderBackupDestination::resolve(const QByteArray &bookmark)
{
    const auto json = parseJson(bookmark);
    const JsonObject object = json ? json->toObject() : JsonObject();
    const auto path = object.string(u"path");
    const auto root = object.string(u"root");
    if (!path || !root || path->isEmpty() || root->isEmpty())
        folderUnavailable();
    // The false marks the bookmark as not stale; there is nothing here that could make it stale.
    return {{*path, *root}, false};
}

bool LocalFolderBackupDestination::startAccess(const BackupLocation &location)
{
    if (location.path.isEmpty() || !isRealDirectory(location.path))
        return false;
    if (::access(QFile::encodeName(location.path).constData(), R_OK | W_OK | X_OK) != 0)
        return false;
    // An empty root skips the filesystem check; otherwise a mount point whose drive is gone
    // reports another root, e.g. "/" instead of "/media/usb", and access is refused.
    return location.root.isEmpty() || filesystemRoot(location.path) == location.root;
}

} // namespace zorvik
