/*
 * Keeps the account registry as one file, read whole up to a size cap and written atomically
 * through shared file helpers. Any failure surfaces as AccountRegistryStorageError.
 */
#include "platform/file_account_registry_storage.h"

#include "platform/app_folders.h"

namespace zorvik {

namespace {
// Far above any real list; a larger file is not ours to load into memory.
constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
} // namespace

FileAccountRegistryStorage::FileAccountRegistryStorage(const QString &path)
    : m_path(path.isEmpty() ? defaultPath() : path)
{
}

QString FileAccountRegistryStorage::defaultPath()
{
    return AppFolders::dataRoot() + QStringLiteral("/ZorvikAccounts/accounts.json");
}

std::optional<QByteArray> FileAccountRegistryStorage::load()
{
    // A missing file is a normal empty start and returns none. An oversized, non-regular or
    // unreadable file throws instead of being read.
    FileRead read = readFileWithLimit(m_path, maxFileBytes);
    switch (read.status) {
    case FileRead::Status::Ok:
        return std::move(read.data);
    case FileRead::Status::Missing:
        return std::nullopt;
    case FileRead::Status::TooLarge:
    case FileRead::Status::NotRegularFile:
    case FileRead::Status::Unreadable:
        break;
    }
    throw AccountRegistryStorageError("file cannot be read");
}

void FileAccountRegistryStorage::save(const QByteArray &bytes)
{
    // A failed write throws, so callers never take an unsaved registry for a saved one.
    if (!writeFileAtomically(m_path, bytes))
        throw AccountRegistryStorageError("file cannot be written");
}

} // namespace zorvik
