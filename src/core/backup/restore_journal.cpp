#include "core/backup/restore_journal.h"

#include "core/backup/backup_error.h"
#include "core/history/vur_history_store.h"
#include "core/notes/movement_notes_store.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/private_files.h"
#include "platform/account_registry_storage.h"
#include "platform/app_folders.h"
#include "platform/sqlite_settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik {

namespace {

// Far above any real journal (notes with their documents included).
constexpr qint64 maxJournalBytes = qint64(1) << 31;

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A rename reaches the disk only with its folder.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// The temporary files a crash left beside a file that was being replaced.
void removeTemporariesOf(const QString &path)
{
    const QFileInfo info(path);
    removeLeftoverTemporaries(info.absolutePath(), [name = info.fileName()](const QString &n) { return n == name; });
}

} // namespace

QString RestoreJournal::defaultPath()
{
    return AppFolders::dataRoot() + QStringLiteral("/ZorvikRestore/journal.json");
}

QByteArray RestoreJournal::encoded() const
{
    JsonObject object;
    object.insert(QStringLiteral("restoreID"), uuidText(restoreID));
    object.insert(QStringLiteral("registry"), registry.toJson());
    if (ownAccounts) {
        JsonArray entries;
        for (const TransferExclusionEntry &entry : *ownAccounts)
            entries.append(entry.toJson());
        object.insert(QStringLiteral("ownAccounts"), entries);
    }
    JsonArray notesList;
    for (const auto &[target, form] : notes)
        notesList.append(JsonObject{{QStringLiteral("account"), uuidText(target)},
                                    {QStringLiteral("notes"), form ? form->toJson() : JsonValue()}});
    object.insert(QStringLiteral("notes"), notesList);
    JsonObject values;
    for (auto it = settings.begin(); it != settings.end(); ++it)
        values.insert(it.key(), QString::fromLatin1(encodedSettingsValue(*it).toBase64()));
    object.insert(QStringLiteral("settings"), values);
    return writeJson(object);
}

std::optional<RestoreJournal> RestoreJournal::decode(const QByteArray &bytes)
{
    const std::optional<JsonValue> root = parseJson(bytes);
    if (!root || !root->isObject())
        return std::nullopt;
    const JsonObject &object = root->toObject();
    RestoreJournal journal;
    const auto id = object.string(u"restoreID");
    const JsonValue *registry = object.value(u"registry");
    const auto notesList = object.array(u"notes");
    const auto values = object.object(u"settings");
    if (!id || !registry || !notesList || !values)
        return std::nullopt;
    journal.restoreID = QUuid::fromString(*id);
    auto document = VurAccountRegistryDocument::fromJson(*registry);
    if (journal.restoreID.isNull() || !document)
        return std::nullopt;
    journal.registry = std::move(*document);
    if (object.contains(u"ownAccounts")) {
        const auto entries = object.array(u"ownAccounts");
        if (!entries)
            return std::nullopt;
        journal.ownAccounts.emplace();
        for (const JsonValue &value : *entries) {
            auto entry = TransferExclusionEntry::fromJson(value);
            if (!entry)
                return std::nullopt;
            journal.ownAccounts->append(std::move(*entry));
        }
    }
    for (const JsonValue &value : *notesList) {
        if (!value.isObject())
            return std::nullopt;
        const auto account = value.toObject().string(u"account");
        const JsonValue *form = value.toObject().value(u"notes");
        const QUuid target = account ? QUuid::fromString(*account) : QUuid();
        if (target.isNull() || !form)
            return std::nullopt;
        if (form->isNull()) {
            journal.notes.append({target, std::nullopt});
            continue;
        }
        std::optional<MovementNotesBackup> notes = MovementNotesBackup::fromJson(*form);
        if (!notes)
            return std::nullopt;
        journal.notes.append({target, std::move(notes)});
    }
    for (const JsonMember &member : *values) {
        if (!member.value.isString())
            return std::nullopt;
        auto raw = QByteArray::fromBase64Encoding(member.value.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
        const auto value = raw ? decodedSettingsValue(*raw) : std::nullopt;
        if (!value)
            return std::nullopt;
        journal.settings.insert(member.key, *value);
    }
    return journal;
}

bool RestoreJournal::write(const QString &path, const RestoreJournal &journal)
{
    const QString folder = QFileInfo(path).absolutePath();
    return ensurePrivateFolder(folder) && writeFileAtomically(path, journal.encoded()) && syncFolder(folder);
}

void RestoreJournal::putBackNotes(const MovementNotesStore &store, const QUuid &target,
                                  const std::optional<MovementNotesBackup> &saved)
{
    if (saved) {
        store.write(*saved, target);
        store.removeUnreferenced(target);
    } else
        store.clear(target);
}

bool RestoreJournal::remove(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return false;
    // The folder is there only while a restore writes; another file in it keeps it.
    const QFileInfo info(path);
    if (::rmdir(QFile::encodeName(info.absolutePath()).constData()) == 0)
        syncFolder(QFileInfo(info.absolutePath()).absolutePath());
    else
        syncFolder(info.absolutePath());
    return true;
}

std::optional<QString> finishInterruptedRestore(const QString &journalPath, const RestoreJournalTargets &targets)
{
    // Nothing writes these files yet at start: a temporary beside one is what a crash
    // while replacing it left, in a restore or after it.
    for (const QString &path : targets.files)
        removeTemporariesOf(path);
    const FileRead file = readFileWithLimit(journalPath, maxJournalBytes);
    if (file.status == FileRead::Status::Missing) {
        // No restore to finish; one cut short while writing its journal had touched
        // nothing else and left at most a temporary.
        removeTemporariesOf(journalPath);
        RestoreJournal::remove(journalPath);
        return std::nullopt;
    }
    if (!targets.history)
        return std::nullopt;
    const std::optional<RestoreJournal> journal = file.ok() ? RestoreJournal::decode(file.data) : std::nullopt;
    if (!journal)
        return BackupError(BackupError::Kind::recoveryFailed).message();
    try {
        if (targets.history->recordedRestore() == journal->restoreID) {
            RestoreJournal::remove(journalPath);
            return std::nullopt;
        }
    } catch (...) {
        // Whether the restore landed cannot be told: the journal waits.
        return BackupError(BackupError::Kind::recoveryFailed).message();
    }

    // In the order a failed restore puts things back; every part is tried.
    bool recovered = true;
    const auto attempt = [&recovered](auto &&putBack) {
        try {
            if (!putBack())
                recovered = false;
        } catch (...) {
            recovered = false;
        }
    };
    if (targets.settings)
        attempt([&] { return targets.settings->setValues(journal->settings); });
    if (targets.registry)
        attempt([&] {
            targets.registry->save(journal->registry.encoded());
            return true;
        });
    if (targets.ownAccounts && journal->ownAccounts)
        attempt([&] {
            targets.ownAccounts->save(TransferExclusionEntry::encoded(*journal->ownAccounts));
            return true;
        });
    if (targets.notes) {
        for (const auto &entry : journal->notes)
            attempt([&] {
                RestoreJournal::putBackNotes(*targets.notes, entry.first, entry.second);
                return true;
            });
    }
    if (!recovered)
        return BackupError(BackupError::Kind::recoveryFailed).message();
    RestoreJournal::remove(journalPath);
    return BackupError(BackupError::Kind::restoreFailed).message();
}

} // namespace zorvik
