#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr auto privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

bool ensurePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // Create level by level so that every folder we make is private, not only the last.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += u'/' + part;
        const QFileInfo info(current);
        if (info.isDir())
            continue;
        if (info.exists() || info.isSymLink())
            return false;
        if (!QDir().mkdir(current, privateFolder) || !QFile::setPermissions(current, privateFolder))
            return false;
    }
    return QFileInfo(absolute).isDir();
}

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    if (!ensurePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile keeps an existing file's mode; ours are always private.
    if (!file.setPermissions(privateFile) || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

FileRead readFileWithLimit(const QString &path, qint64 maxBytes)
{
    using Status = FileRead::Status;
    maxBytes = std::min<qint64>(maxBytes, std::numeric_limits<qsizetype>::max() / 2);
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link in place of the file; O_NONBLOCK keeps a FIFO
    // from blocking the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return {Status::Missing, {}};
        case ELOOP:
            return {Status::NotRegularFile, {}};
        default:
            return {Status::Unreadable, {}};
        }
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {Status::Unreadable, {}};
    if (!S_ISREG(st.st_mode))
        return {Status::NotRegularFile, {}};
    if (st.st_size > maxBytes)
        return {Status::TooLarge, {}};

    // Read one byte past the limit: a file growing meanwhile is still refused.
    QByteArray data;
    data.resize(qsizetype(std::min<qint64>(maxBytes, st.st_size) + 1));
    qsizetype total = 0;
    for (;;) {
        if (total == data.size()) {
            if (total > maxBytes)
                return {Status::TooLarge, {}};
            data.resize(std::min<qsizetype>(data.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, data.data() + total, size_t(data.size() - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {Status::Unreadable, {}};
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > maxBytes)
        return {Status::TooLarge, {}};
    data.truncate(total);
    return {Status::Ok, data};
}

} // namespace zorvik
