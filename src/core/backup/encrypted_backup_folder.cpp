#include "core/backup/encrypted_backup_folder.h"

#include "core/backup/automatic_backup_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/json/record_json.h"
#include "foundation/private_files.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zorvik {

namespace {

using Kind = AutomaticBackupError::Kind;

[[noreturn]] void fail(Kind kind)
{
    throw AutomaticBackupError(kind);
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat(2): the item itself, a link not followed.
std::optional<struct stat> itemAt(const QString &path)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// USB sticks are FAT or exFAT (or mounted through FUSE): they keep no Unix modes, and
// refusing a chmod there would refuse every backup on them.
bool keepsUnixModes(const QString &folder)
{
    constexpr long msdos = 0x4d44;
    constexpr long exfat = 0x2011BAB0;
    constexpr long fuse = 0x65735546;
    struct statfs info {};
    if (::statfs(native(folder).constData(), &info) != 0)
        return true;
    const long type = long(info.f_type);
    return type != msdos && type != exfat && type != fuse;
}

bool makePrivate(const QString &path, bool modesKept)
{
    return ::chmod(native(path).constData(), S_IRUSR | S_IWUSR) == 0 || !modesKept;
}

// Closed on every way out.
class ClosedFd {
public:
    explicit ClosedFd(int fd) : m_fd(fd) {}
    ~ClosedFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    ClosedFd(const ClosedFd &) = delete;
    ClosedFd &operator=(const ClosedFd &) = delete;

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The folder's own writer. Anyone who can write into the folder could put a link at a
// name we write: the file is made new (never through a link, never an existing one),
// relative to the folder opened once, and renamed over `name` there, which replaces a
// link itself and not what it points at. It creates no folders and lets a filesystem
// without Unix modes through, unlike the writer of the data folder.
bool writeAtomically(const QString &folder, const QString &name, const QByteArray &data, bool privateRequired)
{
    const ClosedFd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    const QByteArray temporary =
        native(QStringLiteral(".Zorvik-stage-") + recordjson::uuidText(QUuid::createUuid()));
    bool written = false;
    {
        const ClosedFd file(::openat(dir.get(), temporary.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (file.get() < 0)
            return false;
        written = (::fchmod(file.get(), S_IRUSR | S_IWUSR) == 0 || !privateRequired) && writeAll(file.get(), data)
                  && ::fsync(file.get()) == 0;
    }
    if (!written || ::renameat(dir.get(), temporary.constData(), dir.get(), native(name).constData()) != 0) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return false;
    }
    return true;
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    // A filesystem that cannot sync a folder says EINVAL: nothing more can be done there.
    const bool synced = ::fsync(fd) == 0 || (errno == EINVAL && (flags & O_DIRECTORY));
    ::close(fd);
    return synced;
}

// Released and closed last, on every way out.
class HeldLock {
public:
    explicit HeldLock(int fd) : m_fd(fd) {}
    ~HeldLock()
    {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

private:
    int m_fd;
};

// Removes a file on every way out of a scope, unless told it is wanted.
class RemovedUnlessKept {
public:
    explicit RemovedUnlessKept(QString path) : m_path(std::move(path)) {}
    ~RemovedUnlessKept()
    {
        if (!m_kept && itemAt(m_path))
            QFile::remove(m_path);
    }
    void keep() { m_kept = true; }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;

private:
    QString m_path;
    bool m_kept = false;
};

JsonValue entryJson(const EncryptedBackupFolder::Entry &entry)
{
    JsonObject o;
    o.insert(QStringLiteral("createdAt"), recordjson::instant(entry.createdAt));
    o.insert(QStringLiteral("digest"), entry.digest);
    o.insert(QStringLiteral("id"), recordjson::uuidText(entry.id));
    o.insert(QStringLiteral("size"), JsonValue::fromInt(entry.size));
    return o;
}

std::optional<EncryptedBackupFolder::Entry> entryFromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    EncryptedBackupFolder::Entry entry;
    entry.id = r.requiredUuid(u"id");
    entry.createdAt = r.instantValue(u"createdAt", true).value_or(Instant());
    entry.size = r.requiredInteger(u"size");
    entry.digest = r.requiredText(u"digest");
    if (r.failed)
        return std::nullopt;
    return entry;
}

bool isValidEntry(const EncryptedBackupFolder::Entry &entry)
{
    return WorkspaceValidation::date(entry.createdAt) && entry.size >= 1
           && entry.size <= EncryptedBackupFolder::maximumBackupBytes && WorkspaceValidation::lowerHex64(entry.digest);
}

// Newest first; on equal dates the id whose text sorts first counts as newer.
bool newerFirst(const EncryptedBackupFolder::Entry &a, const EncryptedBackupFolder::Entry &b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return recordjson::uuidText(a.id) < recordjson::uuidText(b.id);
}

} // namespace

// ---- Index ----

QByteArray EncryptedBackupFolder::Index::encoded() const
{
    JsonArray list;
    list.reserve(entries.size());
    for (const Entry &entry : entries)
        list.append(entryJson(entry));
    JsonWriteOptions options;
    options.sortedKeys = true;
    return writeJson(JsonObject{{QStringLiteral("entries"), list},
                                {QStringLiteral("format"), format},
                                {QStringLiteral("owner"), recordjson::uuidText(owner)}},
                     options);
}

std::optional<EncryptedBackupFolder::Index> EncryptedBackupFolder::Index::decode(QByteArrayView bytes,
                                                                                  const QUuid &owner)
{
    const auto json = parseJson(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    recordjson::Reader r{json->toObject()};
    Index index;
    index.format = r.requiredText(u"format");
    index.owner = r.requiredUuid(u"owner");
    const auto list = r.object.array(u"entries");
    if (r.failed || !list || index.format != indexFormat || index.owner != owner || list->size() > maximumEntries)
        return std::nullopt;
    QSet<QUuid> ids;
    for (const JsonValue &element : *list) {
        auto entry = entryFromJson(element);
        if (!entry || !isValidEntry(*entry) || ids.contains(entry->id))
            return std::nullopt;
        ids.insert(entry->id);
        index.entries.append(std::move(*entry));
    }
    return index;
}

// ---- Folder ----

QString EncryptedBackupFolder::lockFileName() const
{
    return QStringLiteral(".Zorvik-backups-") + recordjson::uuidText(m_owner) + QStringLiteral(".lock");
}

QString EncryptedBackupFolder::indexFileName() const
{
    return QStringLiteral(".Zorvik-backups-") + recordjson::uuidText(m_owner) + QStringLiteral(".json");
}

QString EncryptedBackupFolder::backupFileName(const QUuid &id) const
{
    return QStringLiteral("Zorvik-auto-") + recordjson::uuidText(m_owner) + u'-' + recordjson::uuidText(id)
           + QStringLiteral(".zorvikbackup");
}

QString EncryptedBackupFolder::pathOf(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

EncryptedBackupFolder::Index EncryptedBackupFolder::loadIndex() const
{
    const auto folder = itemAt(m_folder);
    if (!folder || !S_ISDIR(folder->st_mode))
        fail(Kind::index);
    const QString path = pathOf(indexFileName());
    const FileRead read = readFileWithLimit(path, maximumIndexBytes);
    if (read.status == FileRead::Status::Missing && !itemAt(path)) {
        Index empty;
        empty.owner = m_owner;
        return empty;
    }
    if (!read.ok())
        fail(Kind::index);
    auto index = Index::decode(read.data, m_owner);
    if (!index)
        fail(Kind::index);
    return std::move(*index);
}

EncryptedBackupFolder::Result EncryptedBackupFolder::write(const QByteArray &bytes, int retention, Instant now) const
{
    if (!isValidRetention(retention) || bytes.isEmpty() || bytes.size() > maximumBackupBytes)
        fail(Kind::write);

    // One writer per owner, in this process or another, by an advisory lock on a file
    // that stays: the kernel drops the lock with its holder, so a killed writer never
    // blocks the next one.
    const QString lockPath = pathOf(lockFileName());
    const int lockFd = ::open(native(lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0)
        fail(Kind::folder);
    const HeldLock lock(lockFd);
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0)
        fail(Kind::write);

    Index index = loadIndex();
    const bool modesKept = keepsUnixModes(m_folder);

    Entry entry;
    entry.id = QUuid::createUuid();
    entry.createdAt = now;
    entry.size = bytes.size();
    entry.digest = sha256Hex(bytes);
    const QString filename = backupFileName(entry.id);
    const QString target = pathOf(filename);
    if (itemAt(target))
        fail(Kind::write);

    const QString stagingName = QStringLiteral(".Zorvik-stage-") + recordjson::uuidText(QUuid::createUuid());
    const QString staging = pathOf(stagingName);
    RemovedUnlessKept stagingFile(staging);
    if (!writeAtomically(m_folder, stagingName, bytes, modesKept) || !makePrivate(staging, modesKept))
        fail(Kind::write);
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(staging, target))
        fail(Kind::write);
    RemovedUnlessKept newBackup(target);
    // On disk, with its name, before the index lists it: a pulled drive must not lose
    // the new backup and the old ones together.
    if (!makePrivate(target, modesKept) || !syncPath(target, 0) || !syncPath(m_folder, O_DIRECTORY))
        fail(Kind::write);
    const FileRead readBack = readFileWithLimit(target, bytes.size());
    if (!readBack.ok() || readBack.data != bytes)
        fail(Kind::write);

    index.entries.append(entry);
    if (m_beforeIndexWrite)
        m_beforeIndexWrite();
    // The index's mode is wanted but not required.
    if (!writeAtomically(m_folder, indexFileName(), index.encoded(), false))
        fail(Kind::write);
    newBackup.keep();

    // Stored. Nothing below throws.
    Result result{filename, false};
    QList<Entry> order = index.entries;
    std::stable_sort(order.begin(), order.end(), newerFirst);
    QSet<QUuid> keep{entry.id};
    for (const Entry &candidate : order) {
        if (keep.size() >= retention)
            break;
        keep.insert(candidate.id);
    }
    // The new index must be durable before any old file goes.
    const bool listed = syncPath(m_folder, O_DIRECTORY);
    if (!listed)
        result.cleanupWarning = true;

    QSet<QUuid> dropped;
    for (const Entry &old : order) {
        if (keep.contains(old.id) || !listed)
            continue;
        const QString path = pathOf(backupFileName(old.id));
        struct stat followed {};
        if (::stat(native(path).constData(), &followed) != 0) {
            // Already gone: only its entry is left. A dangling link stays for the user.
            if (errno == ENOENT && !itemAt(path))
                dropped.insert(old.id);
            else
                result.cleanupWarning = true;
            continue;
        }
        const auto item = itemAt(path);
        if (!item || !S_ISREG(item->st_mode) || qint64(item->st_size) != old.size) {
            result.cleanupWarning = true;
            continue;
        }
        const FileRead content = readFileWithLimit(path, old.size);
        if (!content.ok() || sha256Hex(content.data) != old.digest || !QFile::remove(path)) {
            result.cleanupWarning = true;
            continue;
        }
        dropped.insert(old.id);
    }
    if (!dropped.isEmpty()) {
        index.entries.removeIf([&](const Entry &e) { return dropped.contains(e.id); });
        if (!writeAtomically(m_folder, indexFileName(), index.encoded(), false))
            result.cleanupWarning = true;
    }
    return result;
}

} // namespace zorvik
