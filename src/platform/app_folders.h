#pragma once

#include <QByteArray>
#include <QString>

namespace zorvik {

// Where the application keeps its files. Tests set overrides (or enable
// QStandardPaths' test mode) so nothing touches the user's real folders.
class AppFolders {
public:
    // QStandardPaths::AppDataLocation unless overridden.
    static QString dataRoot();
    // QStandardPaths::AppConfigLocation unless overridden.
    static QString configRoot();

    // An empty path goes back to the standard location.
    static void setDataRootOverride(const QString &path);
    static void setConfigRootOverride(const QString &path);
};

// Creates `path` and any missing parent, each created folder with mode 0700.
// False when it cannot be created or is not a folder.
[[nodiscard]] bool ensurePrivateFolder(const QString &path);

// Replaces `path` with `data` all at once (temporary file, then rename): a
// failure leaves the old file as it was. The folder is created 0700 first; the
// file gets mode 0600.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &data);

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
