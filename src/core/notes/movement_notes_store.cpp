/*
 * Keeps each account's notes on disk as one JSON file plus content-named document files in a
 * per-account folder under the root. read refuses a symbolic link at the root, folder or notes
 * file, reads the file within a size limit and decodes and validates it, reusing m_decoded when
 * the bytes match the last decode. write reads the current notes first, validates the form against
 * them, writes new or changed document files, then notes.json, and only then deletes files no note
 * names; an Undo list reverses the document writes if anything fails before notes.json is
 * replaced. backup, documentURL, clear and clearAll build on the same path checks.
 */
#include "core/notes/movement_notes_store.h"

#include "core/notes/movement_notes_error.h"
#include "foundation/json/record_json.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/text_rules.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace zorvik {

namespace {

using K = MovementNotesError::Kind;

// Looks at the named path only, never following it: a link there is refused.
void check(const QString &path)
{
    // lstat reads the entry itself; a path that does not exist passes, so callers test absence
    // separately with exists.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        throw MovementNotesError(K::unavailable);
}

// True for any entry at the path, a link included, since lstat does not follow it.
bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString notesFile(const QString &folder)
{
    return folder + QStringLiteral("/notes.json");
}

// The bytes of an existing document file; a content file can never be above 10 MiB.
QByteArray readDocumentFile(const QString &path)
{
    // A stored document above the limit or gone counts as missing content; an entry that is not a
    // regular file or cannot be read falls to the file error after the switch.
    const FileRead file = readFileWithLimit(path, MovementDocument::maxSize);
    switch (file.status) {
    case FileRead::Status::Ok:
        return file.data;
    case FileRead::Status::TooLarge:
    case FileRead::Status::Missing:
        throw MovementNotesError(K::missing);
    case FileRead::Status::NotRegularFile:
    case FileRead::Status::Unreadable:
        break;
    }
    throw MovementNotesFileError(QStringLiteral("unreadable document file"));
}

// Put back what a failed write changed, as far as the system allows.
struct Undo {
    // created holds paths to delete; replaced holds paths with the bytes they held before, to be
    // written back.
    QStringList created;
    QList<std::pair<QString, QByteArray>> replaced;

    // Results are discarded, so the failure that led here is the one rethrown.
    void run() const
    {
        for (const QString &path : created)
            QFile::remove(path);
        for (const auto &[path, bytes] : replaced)
            (void)writeFileAtomically(path, bytes);
    }
};

} // namespace

QString MovementNotesStore::accountFolder(const QUuid &scope) const
{
    // One folder per account: the root plus recordjson's text of the UUID.
    return m_root + u'/' + recordjson::uuidText(scope);
}

void MovementNotesStore::removeLeftovers(const QUuid &scope) const
{
    const QString folder = accountFolder(scope);
    // A linked root or folder, or an absent folder, is left untouched.
    if (isSymbolicLink(m_root) || isSymbolicLink(folder) || !QFileInfo(folder).isDir())
        return;
    // The notes file and the document files ("<digest>.<format>") are the only ones written here.
    removeLeftoverTemporaries(folder, [](const QString &name) {
        return name == QLatin1String("notes.json") || name.contains(u'.');
    });
    // Files an older version or a copy by hand left readable to others become private.
    (void)ensurePrivateFolder(folder);
    // Each file is tightened in turn; failures are ignored so one file cannot stop activation.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        (void)tightenPrivateFile(folder + u'/' + name);
}

void MovementNotesStore::removeUnreferenced(const QUuid &scope) const
{
    // Goes through read, so the same link and decoding failures throw here and nothing is deleted
    // then.
    const MovementNotesBackup::Records records = read(scope);
    QSet<QString> names{QStringLiteral("notes.json")};
    for (const MovementNote &note : records) {
        for (const MovementDocument &document : note.documents)
            names.insert(document.fileName());
    }
    const QString folder = accountFolder(scope);
    // Compares bare names: anything other than notes.json or a referenced document's fileName is
    // deleted, whatever put it there.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (!names.contains(name))
            QFile::remove(folder + u'/' + name);
    }
}

MovementNotesBackup::Records MovementNotesStore::read(const QUuid &scope) const
{
    check(m_root);
    const QString folder = accountFolder(scope);
    check(folder);
    const QString path = notesFile(folder);
    check(path);
    // No notes file yet means an account with no notes.
    if (!exists(path))
        return {};
    const FileRead file = readFileWithLimit(path, maxNotesFileSize);
    switch (file.status) {
    case FileRead::Status::Ok:
        break;
    // Missing here covers a file removed between the exists check and the read.
    case FileRead::Status::Missing:
        return {};
    case FileRead::Status::TooLarge:
    case FileRead::Status::NotRegularFile:
        throw MovementNotesError(K::unavailable);
    case FileRead::Status::Unreadable:
        throw MovementNotesFileError(QStringLiteral("notes file unreadable"));
    }
    // Reuse needs the same path and identical bytes, so any change on disk, even to other valid
    // content, forces a full parse and validation.
    if (m_decoded && m_decoded->path == path && m_decoded->bytes == file.data)
        return m_decoded->records;
    // Dropped before parsing, so a failed decode leaves no cache behind.
    m_decoded.reset();
    QString error;
    const auto json = parseJson(file.data, &error);
    if (!json)
        throw MovementNotesFileError(error);
    auto records = MovementNotesBackup::recordsFromJson(*json);
    if (!records)
        throw MovementNotesFileError(QStringLiteral("notes file has another shape"));
    MovementNotesBackup form{*records, {}, true};
    // Only records that pass validation are cached and returned; a throw from validate leaves
    // m_decoded empty.
    form.validate(false);
    m_decoded = Decoded{path, file.data, form.records};
    return form.records;
}

void MovementNotesStore::write(const MovementNotesBackup &form, const QUuid &scope) const
{
    // The current notes first: they say which stored files a form may leave out.
    const MovementNotesBackup::Records current = read(scope);
    const auto kept = MovementNotesBackup::referencedDocuments(current);
    // The stored notes were checked as they were read: only what the form changes is checked again.
    form.validate(true, kept, current);

    // Sorted keys make the encoding the same for equal records; the size limit is the same one
    // read applies to notes.json.
    const QByteArray encoded = writeJson(MovementNotesBackup::recordsToJson(form.records), {.sortedKeys = true});
    if (encoded.size() > maxNotesFileSize)
        throw MovementNotesError(K::tooLarge);

    const QString folder = accountFolder(scope);
    // The folder is created only after validation and the size test pass, so a refused form leaves
    // no new folder.
    if (!ensurePrivateFolder(folder))
        throw MovementNotesFileError(QStringLiteral("notes folder cannot be created"));

    Undo undo;
    QSet<QString> written;
    try {
        for (const MovementNote &note : form.records) {
            for (const MovementDocument &document : note.documents) {
                // check refuses a link at the document's name before anything is read or written
                // there.
                const QString path = folder + u'/' + document.fileName();
                check(path);
                const auto bytes = form.documents.constFind(document.digest);
                if (bytes == form.documents.cend()) {
                    // Validation let it through only because the stored file is kept as it is.
                    continue;
                }
                // A digest shared by several notes is written once per write.
                if (written.contains(path))
                    continue;
                // An existing file with identical bytes is left alone and not recorded for undo;
                // different bytes are replaced, and the old bytes kept so Undo can put them back.
                if (exists(path)) {
                    const QByteArray old = readDocumentFile(path);
                    if (old != *bytes) {
                        if (!writeFileAtomically(path, *bytes))
                            throw MovementNotesFileError(QStringLiteral("document file not written"));
                        undo.replaced.append({path, old});
                    }
                } else {
                    if (!writeFileAtomically(path, *bytes))
                        throw MovementNotesFileError(QStringLiteral("document file not written"));
                    undo.created.append(path);
                    // The path is already in created, so a permission failure still deletes the
                    // new file.
                    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                        throw MovementNotesFileError(QStringLiteral("document file permissions"));
                }
                written.insert(path);
            }
        }
        const QString path = notesFile(folder);
        check(path);
        if (!writeFileAtomically(path, encoded))
            throw MovementNotesFileError(QStringLiteral("notes file not written"));
        // What was just checked and written: the next edit reads it back without parsing
        // and checking every note again, as long as the file still holds these bytes.
        m_decoded = Decoded{path, encoded, form.records};
    } catch (...) {
        // Reverses the document writes, then rethrows the original exception unchanged.
        undo.run();
        throw;
    }

    // Cleanup starts only once notes.json is replaced: files the current notes named but the form
    // no longer does are deleted.
    QSet<QString> names;
    for (const MovementNote &note : form.records) {
        for (const MovementDocument &document : note.documents)
            names.insert(document.fileName());
    }
    for (const MovementNote &note : current) {
        for (const MovementDocument &document : note.documents) {
            if (names.contains(document.fileName()))
                continue;
            try {
                // documentURL re-reads and hashes the file and throws when it does not match its
                // record, so only a file still holding the recorded content is deleted.
                QFile::remove(documentURL(document, scope));
            } catch (...) {
                // A file that no longer matches its record is left where it is.
            }
        }
    }
}

// Builds a backup from the stored notes, narrowed to the given transactions when a set is passed;
// without documents every note's list is emptied, with them each distinct digest is loaded once.
MovementNotesBackup MovementNotesStore::backup(const QUuid &scope, bool includeDocuments,
                                               const QMap<QString, QByteArray> &replacements,
                                               const std::optional<QSet<QString>> &transactionIDs) const
{
    MovementNotesBackup form;
    form.records = read(scope);
    if (transactionIDs) {
        for (auto it = form.records.begin(); it != form.records.end();) {
            if (transactionIDs->contains(it.key()))
                ++it;
            else
                it = form.records.erase(it);
        }
    }
    form.includesDocuments = includeDocuments;
    for (MovementNote &note : form.records) {
        if (!includeDocuments) {
            note.documents.clear();
            continue;
        }
        for (const MovementDocument &document : note.documents) {
            if (form.documents.contains(document.digest))
                continue;
            const auto replacement = replacements.constFind(document.digest);
            // For example, two notes sharing digest d load it once; a replacement for d is used
            // instead of the file, and the disk is not read for it.
            form.documents.insert(document.digest, replacement != replacements.cend()
                                                       ? *replacement
                                                       : readDocumentFile(documentURL(document, scope)));
        }
    }
    // The whole form, notes and loaded bytes, is validated before it is returned.
    form.validate(true);
    return form;
}

QString MovementNotesStore::documentURL(const MovementDocument &document, const QUuid &scope) const
{
    // Validates the record, refuses links at each path step, then reads the whole file and
    // compares size and SHA-256 digest; a read failure or any mismatch reports missing.
    document.validate();
    check(m_root);
    const QString folder = accountFolder(scope);
    check(folder);
    const QString path = folder + u'/' + document.fileName();
    check(path);
    const FileRead file = readFileWithLimit(path, MovementDocument::maxSize);
    if (!file.ok() || file.data.size() != document.size || sha256Hex(file.data) != document.digest)
        throw MovementNotesError(K::missing);
    return path;
}

void MovementNotesStore::clear(const QUuid &scope) const
{
    check(m_root);
    // Only the root is checked here; removeFolder checks the account folder and does nothing when
    // it is absent.
    removeFolder(accountFolder(scope));
}

void MovementNotesStore::removeFolder(const QString &folder) const
{
    check(folder);
    if (exists(folder) && !QDir(folder).removeRecursively())
        throw MovementNotesFileError(QStringLiteral("notes folder not removed"));
}

void MovementNotesStore::clearAll() const
{
    check(m_root);
    // An absent root means there is nothing to clear.
    if (!exists(m_root))
        return;
    const QDir root(m_root);
    if (!root.isReadable())
        throw MovementNotesFileError(QStringLiteral("notes root unreadable"));
    // Lists hidden and system entries too, yet removes only those whose name parses as a UUID;
    // every other entry in the root stays.
    const QStringList entries = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        // By the entry's own name: on a case-sensitive file system a lower-case
        // folder is not the account's upper-case one.
        if (recordjson::uuidFromText(name))
            removeFolder(m_root + u'/' + name);
    }
}

} // namespace zorvik
