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
#include <cstdio>
#include <dirent.h>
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
bool keepsUnixModes(int dir)
{
    constexpr long msdos = 0x4d44;
    constexpr long exfat = 0x2011BAB0;
    constexpr long fuse = 0x65735546;
    struct statfs info {};
    if (::fstatfs(dir, &info) != 0)
        return true;
    const long type = long(info.f_type);
    return type != msdos && type != exfat && type != fuse;
}

// Through the descriptor only: a name can be swapped for a link between two calls.
bool makePrivate(int fd, bool modesKept)
{
    return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 || !modesKept;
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

// Reads `fd` whole, one byte past `expected` so a longer file shows.
std::optional<QByteArray> readWhole(int fd, qsizetype expected)
{
    QByteArray data(expected + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    return data;
}

bool sameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && sameItem(first, second);
}

// Whether `name` in the folder is the very file open as `fd` (a link is never).
bool isOpenFile(int dir, const QByteArray &name, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode)
           && ::fstat(fd, &open) == 0 && sameItem(named, open);
}

// A filesystem that cannot sync a folder says EINVAL: nothing more can be done there.
bool syncFolder(int dir)
{
    return ::fsync(dir) == 0 || errno == EINVAL;
}

const QString stagingPrefix = QStringLiteral(".Zorvik-stage-");

bool isStagingName(const QString &name)
{
    if (!name.startsWith(stagingPrefix))
        return false;
    const QString id = name.mid(stagingPrefix.size());
    const QUuid uuid = QUuid::fromString(id);
    return !uuid.isNull() && recordjson::uuidText(uuid) == id;
}

// A new staging file, locked for as long as it is open: the clean-up below takes only
// staging files whose lock it gets, so never one that a writer still holds. One it took
// between making and locking is gone, and another name is tried.
int createStaging(int dir, QByteArray &name)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        name = native(stagingPrefix + recordjson::uuidText(QUuid::createUuid()));
        const int fd = ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                S_IRUSR | S_IWUSR);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isOpenFile(dir, name, fd))
            return fd;
        ::close(fd);
    }
    return -1;
}

// Removes the staging file open as `fd` on every way out, while the name still holds it.
class StagingRemoved {
public:
    StagingRemoved(int dir, QByteArray name, int fd) : m_dir(dir), m_name(std::move(name)), m_fd(fd) {}
    ~StagingRemoved()
    {
        if (isOpenFile(m_dir, m_name, m_fd))
            ::unlinkat(m_dir, m_name.constData(), 0);
    }
    StagingRemoved(const StagingRemoved &) = delete;
    StagingRemoved &operator=(const StagingRemoved &) = delete;

private:
    int m_dir;
    QByteArray m_name;
    int m_fd;
};

// Moves `from` to `to` in the folder, never over something already there.
bool moveWithoutReplacing(int dir, const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A filesystem that cannot refuse the replacement itself; the name is a fresh one.
    struct stat there {};
    if (::fstatat(dir, to.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false;
    return ::renameat(dir, from.constData(), dir, to.constData()) == 0;
}

// Puts the staging file open as `fd` at `name`, and only that file: exchanged with what
// is there rather than renamed over it, so that when something else was swapped in at
// the staging name the old file goes back to its name and the intruder is taken away.
bool replaceWithOpenFile(int dir, const QByteArray &staging, const QByteArray &name, int fd)
{
    if (::renameat2(dir, staging.constData(), dir, name.constData(), RENAME_EXCHANGE) == 0) {
        const bool ours = isOpenFile(dir, name, fd);
        if (ours || ::renameat2(dir, staging.constData(), dir, name.constData(), RENAME_EXCHANGE) == 0)
            ::unlinkat(dir, staging.constData(), 0);
        return ours;
    }
    bool moved = false;
    if (errno == ENOENT) {
        // Nothing at `name` yet.
        moved = moveWithoutReplacing(dir, staging, name);
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        // A filesystem that cannot exchange: the old file cannot go back, so the name is
        // checked just before the move too.
        moved = isOpenFile(dir, staging, fd) && ::renameat(dir, staging.constData(), dir, name.constData()) == 0;
    }
    if (!moved)
        return false;
    if (isOpenFile(dir, name, fd))
        return true;
    ::unlinkat(dir, name.constData(), 0);
    return false;
}

// The folder's own writer. Anyone who can write into the folder could put a link at a
// name we write: the file is made new (never through a link, never an existing one),
// relative to the folder opened once, and put at `name` there only as the file written,
// which replaces a link itself and not what it points at. It creates no folders and lets
// a filesystem without Unix modes through, unlike the writer of the data folder.
bool writeAtomically(int dir, const QString &name, const QByteArray &data, bool privateRequired,
                     const std::function<void(const QString &)> &beforeMove)
{
    QByteArray temporary;
    const ClosedFd file(createStaging(dir, temporary));
    if (file.get() < 0)
        return false;
    const StagingRemoved left(dir, temporary, file.get());
    if (!makePrivate(file.get(), privateRequired) || !writeAll(file.get(), data) || ::fsync(file.get()) != 0)
        return false;
    if (beforeMove)
        beforeMove(QFile::decodeName(temporary));
    return replaceWithOpenFile(dir, temporary, native(name), file.get());
}

// What a killed or refused writer left: this user's own staging files that no writer
// holds. A link, a folder, another user's file or any other name is never touched.
void removeStaleStaging(int dir)
{
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR *entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(entries)) {
        if (isStagingName(QFile::decodeName(entry->d_name)))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(entries);
    for (const QByteArray &name : names) {
        struct stat item {};
        if (::fstatat(dir, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(item.st_mode)
            || item.st_uid != ::geteuid() || item.st_nlink != 1)
            continue;
        // Write access lets the lock work over NFS too.
        int opened = ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (opened < 0)
            opened = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const ClosedFd file(opened);
        if (file.get() < 0 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !isOpenFile(dir, name, file.get()))
            continue;
        ::unlinkat(dir, name.constData(), 0);
    }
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

// Removes what was moved to `name` on every way out of a scope, unless told it is wanted;
// a link there goes itself, never what it points at.
class RemovedUnlessKept {
public:
    RemovedUnlessKept(int dir, QByteArray name) : m_dir(dir), m_name(std::move(name)) {}
    ~RemovedUnlessKept()
    {
        if (!m_kept)
            ::unlinkat(m_dir, m_name.constData(), 0);
    }
    void keep() { m_kept = true; }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;

private:
    int m_dir;
    QByteArray m_name;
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
    // Every name below is taken relative to the folder opened once.
    const ClosedFd dir(::open(native(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        fail(Kind::write);
    // Before staging: a killed writer's staging file may hold the room this one needs.
    removeStaleStaging(dir.get());
    const bool modesKept = keepsUnixModes(dir.get());

    Entry entry;
    entry.id = QUuid::createUuid();
    entry.createdAt = now;
    entry.size = bytes.size();
    entry.digest = sha256Hex(bytes);
    const QString filename = backupFileName(entry.id);
    const QByteArray targetName = native(filename);
    struct stat there {};
    if (::fstatat(dir.get(), targetName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        fail(Kind::write);

    QByteArray stagingName;
    const ClosedFd staged(createStaging(dir.get(), stagingName));
    if (staged.get() < 0)
        fail(Kind::write);
    const StagingRemoved stagingFile(dir.get(), stagingName, staged.get());
    if (!makePrivate(staged.get(), modesKept) || !writeAll(staged.get(), bytes) || ::fsync(staged.get()) != 0)
        fail(Kind::write);
    if (m_beforeStagingMove)
        m_beforeStagingMove(QFile::decodeName(stagingName));
    if (!moveWithoutReplacing(dir.get(), stagingName, targetName))
        fail(Kind::write);
    RemovedUnlessKept newBackup(dir.get(), targetName);
    // Only the file written above may become the backup: whatever was swapped in at the
    // staging name is taken away again, and never opened, changed or followed.
    if (!isOpenFile(dir.get(), targetName, staged.get()) || !makePrivate(staged.get(), modesKept))
        fail(Kind::write);
    // On disk, with its name, before the index lists it: a pulled drive must not lose
    // the new backup and the old ones together.
    const ClosedFd stored(
        ::openat(dir.get(), targetName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (stored.get() < 0 || !sameFile(stored.get(), staged.get()) || ::fsync(stored.get()) != 0
        || !syncFolder(dir.get()))
        fail(Kind::write);
    const auto readBack = readWhole(stored.get(), bytes.size());
    if (!readBack || *readBack != bytes)
        fail(Kind::write);

    index.entries.append(entry);
    if (m_beforeIndexWrite)
        m_beforeIndexWrite();
    // The index's mode is wanted but not required.
    if (!writeAtomically(dir.get(), indexFileName(), index.encoded(), false, m_beforeIndexMove))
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
    const bool listed = syncFolder(dir.get());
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
        if (!writeAtomically(dir.get(), indexFileName(), index.encoded(), false, m_beforeIndexMove))
            result.cleanupWarning = true;
    }
    return result;
}

} // namespace zorvik
