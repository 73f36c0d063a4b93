#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace zorvik {

// Files of user data live in private folders below a root (the data or the
// configuration folder). The root itself may be a link (a user may keep the data
// elsewhere); below it nothing is followed: a symbolic link in place of a folder
// or of the file is refused, so a planted link never redirects a write.

// Creates `folder` and every missing level (mode 0700). Levels below `root` must
// be real folders and are tightened to 0700; `folder` must be `root` or lie below
// it. False when a level cannot be made private or is not a folder.
[[nodiscard]] bool makePrivateFolders(const QString &root, const QString &folder);

// Replaces the file `path` (below `root`) with `data` all at once: a temporary
// file of mode 0600 beside it, flushed, then renamed over it. A failure leaves
// the old file as it was; a link or anything but a regular file at `path` is
// refused and left alone.
[[nodiscard]] bool writePrivateFile(const QString &root, const QString &path, const QByteArray &data);

// Removes what an interrupted writePrivateFile() left in `folder`: the temporary
// files of the names `isTarget` accepts (the name, a dot and six letters or digits).
void removeLeftoverTemporaries(const QString &folder, const std::function<bool(const QString &)> &isTarget);

// True when `path` names a symbolic link itself (a link to nothing included).
bool isSymbolicLink(const QString &path);

// Tightens an existing regular file to mode 0600 without following a link; true
// when the file is missing, false when it is a link or cannot be changed.
[[nodiscard]] bool tightenPrivateFile(const QString &path);

struct FileRead {
    enum class Status { Ok, Missing, TooLarge, NotRegularFile, Unreadable };
    Status status = Status::Unreadable;
    QByteArray data;
    bool ok() const { return status == Status::Ok; }
};

// Reads a regular file of at most `maxBytes`. Refuses a symbolic link (also one
// in place of the file) and anything but a regular file, without following it.
FileRead readFileWithLimit(const QString &path, qint64 maxBytes);

} // namespace zorvik
