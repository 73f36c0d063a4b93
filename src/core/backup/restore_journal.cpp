/*
 * Keeps what a restore would put back on disk and, at the next start, asks the history store
 * whether the restore landed: if it did, the journal is deleted; if not, its settings, registry,
 * own-account list and notes are written back. encoded and decode mirror each other as JSON, with
 * settings stored as Base64 of their encoded value. When the outcome cannot be told, waitFor
 * stores digests of what the targets hold in the journal's found part, once; a later start
 * compares fresh digests from foundNow against them and puts back only parts still unchanged.
 */
#include "core/backup/restore_journal.h"

#include "core/backup/backup_error.h"
#include "core/history/vur_history_store.h"
#include "core/notes/movement_notes_store.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/private_files.h"
#include "foundation/text_rules.h"
#include "platform/account_registry_storage.h"
#include "platform/app_folders.h"
#include "platform/sqlite_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik {

namespace {

// Far above any real journal (notes with their documents included).
constexpr qint64 maxJournalBytes = qint64(1) << 31;

// Upper case without braces; this same text keys notes in encoded and in Found, so foundNow and
// the comparison at start must build it the same way.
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
    // EINVAL means the filesystem cannot sync a directory; that is counted as done rather than as
    // a failure.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// The temporary files a crash left beside a file that was being replaced.
void removeTemporariesOf(const QString &path)
{
    const QFileInfo info(path);
    // The predicate accepts only the file's own name, so temporaries of other files in the same
    // folder are not matched.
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
    // No own-account list writes no key, which decode reads back as none; an empty list writes an
    // empty array and reads back as an empty list.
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
    // found is written only once it is set, so a journal no start has waited on carries no found
    // key.
    if (found) {
        const auto digests = [](const QMap<QString, QString> &map) {
            JsonObject o;
            for (auto it = map.begin(); it != map.end(); ++it)
                o.insert(it.key(), *it);
            return o;
        };
        object.insert(QStringLiteral("found"),
                      JsonObject{{QStringLiteral("registry"), found->registry},
                                 {QStringLiteral("ownAccounts"), found->ownAccounts},
                                 {QStringLiteral("notes"), digests(found->notes)},
                                 {QStringLiteral("settings"), digests(found->settings)}});
    }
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
    // restoreID, registry, notes and settings are required; ownAccounts and found are optional
    // keys, but when present they must parse fully or the whole journal is rejected.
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
        // A missing or unparseable account text gives a null UUID, which rejects the journal.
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
    if (object.contains(u"found")) {
        const auto found = object.object(u"found");
        if (!found)
            return std::nullopt;
        const auto registry = found->string(u"registry");
        const auto ownAccounts = found->string(u"ownAccounts");
        const auto notes = found->object(u"notes");
        const auto settings = found->object(u"settings");
        if (!registry || !ownAccounts || !notes || !settings)
            return std::nullopt;
        RestoreJournal::Found state{*registry, *ownAccounts, {}, {}};
        // One loop fills both digest maps; any digest that is not a string rejects the journal.
        for (const auto &[from, to] : {std::pair{&*notes, &state.notes}, std::pair{&*settings, &state.settings}}) {
            for (const JsonMember &member : *from) {
                if (!member.value.isString())
                    return std::nullopt;
                to->insert(member.key, member.value.toString());
            }
        }
        journal.found = std::move(state);
    }
    return journal;
}

bool RestoreJournal::write(const QString &path, const RestoreJournal &journal)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Short-circuits in order: a folder that cannot be made stops before the write, and the folder
    // is synced only after the file was replaced, so the rename itself reaches the disk.
    return ensurePrivateFolder(folder) && writeFileAtomically(path, journal.encoded()) && syncFolder(folder);
}

void RestoreJournal::putBackNotes(const MovementNotesStore &store, const QUuid &target,
                                  const std::optional<MovementNotesBackup> &saved)
{
    if (saved) {
        // The saved notes are written first, then whatever they no longer refer to is removed.
        store.write(*saved, target);
        store.removeUnreferenced(target);
    } else
        store.clear(target);
}

bool RestoreJournal::remove(const QString &path)
{
    // ENOENT counts as success, so removing twice, or with no journal at all, still returns true.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return false;
    // The folder is there only while a restore writes; another file in it keeps it.
    const QFileInfo info(path);
    // rmdir fails on a folder that still holds a file; then that folder is synced for the unlink,
    // otherwise its parent is synced for the removed folder. Both sync results are ignored.
    if (::rmdir(QFile::encodeName(info.absolutePath()).constData()) == 0)
        syncFolder(QFileInfo(info.absolutePath()).absolutePath());
    else
        syncFolder(info.absolutePath());
    return true;
}

namespace {

QString digestOf(const std::optional<QByteArray> &bytes)
{
    return bytes ? sha256Hex(*bytes) : QString();
}

// What the journal's targets hold now, part by part.
RestoreJournal::Found foundNow(const RestoreJournal &journal, const RestoreJournalTargets &targets)
{
    RestoreJournal::Found now;
    const auto load = [](AccountRegistryStorage *storage) -> std::optional<QByteArray> {
        try {
            return storage ? storage->load() : std::nullopt;
        } catch (...) {
            // A storage that throws is hashed as a fixed marker, so it stays distinguishable from
            // an absent item, whose digest is the empty string.
            return QByteArray("unreadable");
        }
    };
    now.registry = digestOf(load(targets.registry));
    now.ownAccounts = digestOf(load(targets.ownAccounts));
    if (targets.notes) {
        for (const auto &entry : journal.notes) {
            // The notes file and the names of the documents beside it.
            const QString folder = targets.notes->accountFolder(entry.first);
            const FileRead file = readFileWithLimit(folder + QStringLiteral("/notes.json"), maxJournalBytes);
            // An unreadable notes file contributes its numeric read status instead of its content,
            // and every file name in the folder is appended in name order, so adding or removing a
            // document changes the digest.
            QByteArray state = file.ok() ? file.data : QByteArray::number(int(file.status));
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                state += '\n' + QFile::encodeName(name);
            now.notes.insert(uuidText(entry.first), sha256Hex(state));
        }
    }
    if (targets.settings) {
        for (auto it = journal.settings.begin(); it != journal.settings.end(); ++it)
            now.settings.insert(it.key(), sha256Hex(encodedSettingsValue(targets.settings->value(it.key()))));
    }
    return now;
}

// The journal waits for a start that can tell whether the restore landed; the first
// start that could not notes what the targets held.
QString waitFor(const QString &journalPath, RestoreJournal journal, const RestoreJournalTargets &targets)
{
    // found is taken only on the first waiting start; later waiting starts keep that snapshot, so
    // changes made since then still count. The write result is ignored because the journal waits
    // either way.
    if (!journal.found) {
        journal.found = foundNow(journal, targets);
        (void)RestoreJournal::write(journalPath, journal);
    }
    return BackupError(BackupError::Kind::recoveryFailed).message();
}

} // namespace

std::optional<QString> finishInterruptedRestore(const QString &journalPath, const RestoreJournalTargets &targets)
{
    // Nothing writes these files yet at start: a temporary beside one is what a crash
    // while replacing it left, in a restore or after it.
    for (const QString &path : targets.files)
        removeTemporariesOf(path);
    const FileRead file = readFileWithLimit(journalPath, maxJournalBytes);
    // Only a missing file means there is no journal; any other read failure falls through and
    // returns recoveryFailed.
    if (file.status == FileRead::Status::Missing) {
        // No restore to finish; one cut short while writing its journal had touched
        // nothing else and left at most a temporary.
        removeTemporariesOf(journalPath);
        // Its result is ignored; this also removes the journal's folder when nothing else is in
        // it.
        RestoreJournal::remove(journalPath);
        return std::nullopt;
    }
    std::optional<RestoreJournal> journal = file.ok() ? RestoreJournal::decode(file.data) : std::nullopt;
    if (!journal)
        return BackupError(BackupError::Kind::recoveryFailed).message();
    // Whether the restore landed cannot be told: the journal waits.
    if (!targets.history)
        return waitFor(journalPath, *journal, targets);
    try {
        // A matching id means the history store recorded this restore, so it landed and nothing is
        // put back.
        if (targets.history->recordedRestore() == journal->restoreID) {
            RestoreJournal::remove(journalPath);
            return std::nullopt;
        }
    } catch (...) {
        // A history store that throws is handled exactly like having none.
        return waitFor(journalPath, *journal, targets);
    }

    // A part changed since a start found the journal holds the user's later work: it
    // stays as it is.
    bool keepRegistry = false;
    if (journal->found) {
        const RestoreJournal::Found now = foundNow(*journal, targets);
        const RestoreJournal::Found &then = *journal->found;
        for (auto it = journal->settings.begin(); it != journal->settings.end();) {
            // Each key compares its current digest with the one found earlier; a key the user
            // changed since is dropped from the journal and keeps its new value.
            const bool changed = now.settings.value(it.key()) != then.settings.value(it.key());
            it = changed ? journal->settings.erase(it) : std::next(it);
        }
        journal->notes.removeIf([&](const auto &entry) {
            const QString id = uuidText(entry.first);
            return now.notes.value(id) != then.notes.value(id);
        });
        if (now.ownAccounts != then.ownAccounts)
            journal->ownAccounts.reset();
        // The registry is not dropped from the journal like the other parts; it is only skipped
        // when put back.
        if (now.registry != then.registry)
            keepRegistry = true;
    }

    // In the order a failed restore puts things back; every part is tried.
    bool recovered = true;
    // Every put-back runs even after an earlier one failed or threw; a failure only clears
    // recovered.
    const auto attempt = [&recovered](auto &&putBack) {
        try {
            if (!putBack())
                recovered = false;
        } catch (...) {
            recovered = false;
        }
    };
    // Settings go back first, then the registry, the own-account list and each account's notes.
    if (targets.settings)
        attempt([&] { return targets.settings->setValues(journal->settings); });
    if (targets.registry && !keepRegistry)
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
    // The journal stays in place, so the next start tries the put-back again.
    if (!recovered)
        return BackupError(BackupError::Kind::recoveryFailed).message();
    RestoreJournal::remove(journalPath);
    // After a full put-back the user is still told the restore failed, since its changes were
    // undone.
    return BackupError(BackupError::Kind::restoreFailed).message();
}

} // namespace zorvik
