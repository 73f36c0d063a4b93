#include "foundation/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The root and its missing parents are made like `mkdir -p` (new levels private);
// an existing root is followed wherever it points.
Descriptor openRoot(const QString &root)
{
    QString level;
    for (const QString &part : root.split(u'/', Qt::SkipEmptyParts)) {
        level += u'/' + part;
        const QByteArray native = QFile::encodeName(level);
        struct stat st {};
        if (::stat(native.constData(), &st) == 0)
            continue;
        if (errno != ENOENT || (::mkdir(native.constData(), folderMode) != 0 && errno != EEXIST))
            return Descriptor();
    }
    return Descriptor(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The folder `folder` (at or below `root`) opened level by level without following
// a link below the root; missing levels are created, existing ones tightened.
Descriptor openPrivateFolder(const QString &root, const QString &folder)
{
    if (root.isEmpty() || folder.isEmpty())
        return Descriptor();
    const QString cleanRoot = cleanAbsolute(root);
    const QString cleanFolder = cleanAbsolute(folder);
    QString below;
    if (cleanFolder != cleanRoot) {
        const QString prefix = cleanRoot.endsWith(u'/') ? cleanRoot : cleanRoot + u'/';
        if (!cleanFolder.startsWith(prefix))
            return Descriptor();
        below = cleanFolder.mid(prefix.size());
    }
    Descriptor current = openRoot(cleanRoot);
    if (!current.valid())
        return Descriptor();
    for (const QString &part : below.split(u'/', Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(part);
        if (::mkdirat(current.get(), name.constData(), folderMode) != 0 && errno != EEXIST)
            return Descriptor();
        // O_NOFOLLOW: a link planted in place of the folder fails here.
        Descriptor next(::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return Descriptor();
        struct stat st {};
        if (::fstat(next.get(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Descriptor();
        if ((st.st_mode & 07777) != folderMode && ::fchmod(next.get(), folderMode) != 0)
            return Descriptor();
        current = std::move(next);
    }
    return current;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += n;
    }
    return true;
}

// Anything but a regular file (or nothing) at `name` is left alone.
bool replaceable(int folder, const QByteArray &name)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

QByteArray temporaryName(const QByteArray &name)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray result = name + '.';
    for (int i = 0; i < 6; ++i)
        result += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    return result;
}

} // namespace

bool makePrivateFolders(const QString &root, const QString &folder)
{
    return openPrivateFolder(root, folder).valid();
}

bool writePrivateFile(const QString &root, const QString &path, const QByteArray &data)
{
    const QFileInfo info(cleanAbsolute(path));
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty())
        return false;
    const Descriptor folder = openPrivateFolder(root, info.absolutePath());
    if (!folder.valid() || !replaceable(folder.get(), name))
        return false;

    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = temporaryName(name);
        file.reset(::openat(folder.get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode));
        if (!file.valid() && errno != EEXIST)
            return false;
    }
    if (!file.valid())
        return false;
    const bool written = ::fchmod(file.get(), fileMode) == 0 && writeAll(file.get(), data) && ::fsync(file.get()) == 0;
    file.reset();
    // rename() replaces a link that appeared meanwhile instead of writing through it.
    if (!written || !replaceable(folder.get(), name)
        || ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return false;
    }
    // The rename reaches the disk only with its folder: without this a power loss could
    // bring back the old file after a write was reported done. A filesystem that cannot
    // sync a folder says EINVAL; nothing more can be done there.
    return ::fsync(folder.get()) == 0 || errno == EINVAL;
}

void removeLeftoverTemporaries(const QString &folder, const std::function<bool(const QString &)> &isTarget)
{
    static constexpr int suffixLength = 7; // the dot and six characters
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.size() <= suffixLength || name.at(name.size() - suffixLength) != u'.')
            continue;
        const QStringView suffix = QStringView(name).right(suffixLength - 1);
        const bool random = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        });
        if (random && isTarget(name.left(name.size() - suffixLength)))
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

bool isSymbolicLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool tightenPrivateFile(const QString &path)
{
    // By name rather than through an open file: a file of mode 000 cannot be opened.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & 07777) == fileMode || ::chmod(native.constData(), fileMode) == 0;
}

FileRead readFileWithLimit(const QString &path, qint64 maxBytes)
{
    using Status = FileRead::Status;
    maxBytes = std::min<qint64>(maxBytes, std::numeric_limits<qsizetype>::max() / 2);
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link in place of the file; O_NONBLOCK keeps a FIFO
    // from blocking the open.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) {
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

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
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
        const ssize_t n = ::read(fd.get(), data.data() + total, size_t(data.size() - total));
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
