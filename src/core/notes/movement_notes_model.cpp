/*
 * Keeps the active account's notes for the screens and turns every edit into one read, edit and
 * write cycle on the store. activate loads a scope and sets availability. save, remove and
 * importFiles each hand change a lambda that edits a snapshot freshly read from the store; change
 * writes it, publishes the records and clears or sets errorMessage. importFiles first reads the
 * chosen files on a worker through readChosenFiles, then checks canAttach and passes the new
 * bytes, keyed by their SHA-256 digest, as replacements. Failures become sentences from message or
 * the two fixed messages, and each mutating call returns false after storing the sentence.
 */
#include "core/notes/movement_notes_model.h"

#include "core/kit/assign_if_changed.h"
#include "core/kit/worker_result.h"
#include "foundation/text_rules.h"
#include "platform/app_folders.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace zorvik {

// Named, not file-local: the worker's coroutine frame holds it, and g++ 14 fails to
// compile frames that hold types of internal linkage.
namespace notes_import {

// One file as read from disk: its full bytes and only its base name, which
// MovementDocument::inspect later takes as the name to record.
struct ChosenFile {
    QByteArray bytes;
    QString name;
};

// The worker's whole answer: files in the order of the URLs, or a failure sentence; once failure
// is set, importFiles ignores the files read before it.
struct ChosenFiles {
    QList<ChosenFile> files;
    std::optional<QString> failure;
};

} // namespace notes_import

using notes_import::ChosenFile;
using notes_import::ChosenFiles;

namespace {

using K = MovementNotesError::Kind;

// A refusal of the import with a sentence of its own.
struct ImportRefusal {
    // Thrown from inside an edit lambda and caught by change, which shows this sentence instead of
    // one chosen by kind.
    QString sentence;
};

// Runs on a worker thread: touches only the given URLs, never the model.
ChosenFiles readChosenFiles(const QList<QUrl> &urls)
{
    // Stops at the first file that cannot be used, so one bad URL refuses the whole selection; an
    // empty URL list gives no files and no failure.
    ChosenFiles result;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            result.failure = MovementNotesModel::message(K::unsupported);
            return result;
        }
        const QString path = url.toLocalFile();
        // The limit is the single-document size, so a file over it is reported as tooLarge before
        // any check of its content.
        const FileRead file = readFileWithLimit(path, MovementDocument::maxSize);
        switch (file.status) {
        case FileRead::Status::Ok:
            // Only the file name, without its folders, is kept for the record.
            result.files.append({file.data, QFileInfo(path).fileName()});
            continue;
        case FileRead::Status::TooLarge:
            result.failure = MovementNotesModel::message(K::tooLarge);
            return result;
        case FileRead::Status::NotRegularFile:
            result.failure = MovementNotesModel::message(K::unsupported);
            return result;
        // A file gone since it was chosen and one that could not be read give the same sentence.
        case FileRead::Status::Missing:
        case FileRead::Status::Unreadable:
            result.failure = MovementNotesModel::unreadableFileMessage();
            return result;
        }
    }
    return result;
}

} // namespace

MovementNotesModel::MovementNotesModel(MovementNotesStore store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
}

QString MovementNotesModel::message(MovementNotesError::Kind kind)
{
    // Maps each kind to its sentence; unavailable breaks out of the switch to the sentence after
    // it, which is also what any value outside the listed kinds gets.
    switch (kind) {
    case K::invalid:
        return QStringLiteral("Poznámka může mít 2 000 znaků a nejvýše 12 různých štítků po 30 znacích. "
                              "Přihlašovací údaje sem nepatří.");
    case K::unavailable:
        break;
    case K::tooLarge:
        return QStringLiteral("Doklad může mít nejvýše 10 MB, pohyb 5 dokladů a účet celkem 20 MB dokladů.");
    case K::unsupported:
        return QStringLiteral("Vyber platný PDF, JPEG, PNG nebo HEIC. Uzamčené PDF a obrázky nad 40 milionů "
                              "pixelů nepodporujeme.");
    case K::missing:
        return QStringLiteral("Doklad chybí nebo neodpovídá uloženému obsahu. Zkus ho znovu přiložit nebo obnovit "
                              "ze zálohy.");
    }
    return QStringLiteral("Místní poznámky a doklady nejsou dostupné. Původní data zůstala zachovaná.");
}

QString MovementNotesModel::unreadableFileMessage()
{
    return QStringLiteral("Vybraný soubor se nepodařilo přečíst. Zkontroluj ho a zkus to znovu.");
}

QString MovementNotesModel::unusableNameMessage()
{
    return QStringLiteral("Název souboru dokladu nelze uložit. Přejmenuj soubor (nejvýše 160 znaků, bez lomítek "
                          "a řídicích znaků) a přilož ho znovu.");
}

// Resets every published value before loading, so observers never see one account's records under
// another's ID; a nullopt scope leaves the model empty and unavailable with no error.
void MovementNotesModel::activate(const std::optional<QUuid> &scope)
{
    setAccountID(scope);
    setRecords({});
    setErrorMessage(std::nullopt);
    setAvailable(false);
    if (!scope)
        return;
    try {
        // Leftovers go first, so the read sees the folder as a finished write left it; a throw
        // from either step keeps isAvailable false and shows the unavailable sentence.
        m_store.removeLeftovers(*scope);
        setRecords(m_store.read(*scope));
        setAvailable(true);
    } catch (...) {
        setErrorMessage(message(K::unavailable));
    }
}

// The store's clear runs first and may throw; only when it returns and the scope is the active one
// is the model reloaded, showing the now empty notes.
void MovementNotesModel::clear(const QUuid &scope)
{
    m_store.clear(scope);
    if (m_accountID == scope)
        activate(scope);
}

bool MovementNotesModel::fail(const QString &sentence)
{
    setErrorMessage(sentence);
    return false;
}

bool MovementNotesModel::change(const QUuid &scope, const QMap<QString, QByteArray> &replacements, const Edit &edit)
{
    // An edit meant for an account that is no longer active is refused here rather than written
    // while another account is shown.
    if (!m_isAvailable || m_accountID != scope)
        return fail(message(K::unavailable));
    try {
        // Bytes only for what this change brings: stored files the notes already
        // reference stay as they are, so one damaged receipt blocks no other edit.
        MovementNotesBackup snapshot{m_store.read(scope), {}, true};
        // The edit works on a copy read from the store just now, not on m_records, so each change
        // starts from what is on disk.
        edit(snapshot);
        const auto referenced = MovementNotesBackup::referencedDocuments(snapshot.records);
        // Only replacements whose digest a note still references after the edit are passed on;
        // bytes for a digest the edit did not keep never reach the store.
        for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
            if (referenced.contains(it.key()))
                snapshot.documents.insert(it.key(), it.value());
        }
        // The store validates and writes; setRecords runs only after it returns, so a throw leaves
        // m_records as it was.
        m_store.write(snapshot, scope);
        setRecords(snapshot.records);
        setErrorMessage(std::nullopt);
        return true;
    } catch (const MovementNotesError &error) {
        return fail(message(error.kind()));
    } catch (const ImportRefusal &refusal) {
        return fail(refusal.sentence);
    } catch (...) {
        return fail(message(K::unavailable));
    }
}

bool MovementNotesModel::save(const QString &text, const QStringList &tags, const QString &transactionID,
                              const QUuid &scope)
{
    // Keeps the note's existing documents; a note left with no text, tags or documents is removed
    // rather than stored empty. No replacements, since save brings no file bytes.
    return change(scope, {}, [&](MovementNotesBackup &snapshot) {
        const auto documents = snapshot.records.value(transactionID).documents;
        if (text.isEmpty() && tags.isEmpty() && documents.isEmpty())
            snapshot.records.remove(transactionID);
        else
            snapshot.records.insert(transactionID, MovementNote{text, tags, documents});
    });
}

bool MovementNotesModel::remove(const QUuid &documentID, const QString &transactionID, const QUuid &scope)
{
    return change(scope, {}, [&](MovementNotesBackup &snapshot) {
        // A transaction without a note makes the edit a no-op, yet change still writes the
        // unchanged snapshot and returns true.
        const auto found = snapshot.records.find(transactionID);
        if (found == snapshot.records.end())
            return;
        found->documents.removeIf([&](const MovementDocument &d) { return d.id == documentID; });
        if (found->isEmpty())
            snapshot.records.erase(found);
        // Runs after the note is shortened or erased, so it sees the final set of references.
        snapshot.dropUnreferencedDocuments();
    });
}

QCoro::Task<bool> MovementNotesModel::importFiles(QList<QUrl> files, QString transactionID, QUuid scope,
                                                  std::function<bool()> canAttach)
{
    // Checked before the worker starts and again inside change after it returns, since the active
    // account can change while the files are read.
    if (!m_isAvailable || m_accountID != scope)
        co_return fail(message(K::unavailable));
    // An empty selection or more than maxDocuments files fails at once with the tooLarge sentence.
    if (files.isEmpty() || files.size() > MovementNote::maxDocuments)
        co_return fail(message(K::tooLarge));

    // Suspends here; the rest resumes after readChosenFiles has run off the main thread.
    const ChosenFiles chosen = co_await resultFromWorker(readChosenFiles, files);
    if (chosen.failure)
        co_return fail(*chosen.failure);
    // canAttach is asked only after the read, so its answer is the state at attach time rather
    // than when the import began.
    if (!canAttach())
        co_return fail(message(K::unavailable));

    QMap<QString, QByteArray> replacements;
    for (const ChosenFile &file : chosen.files) {
        // Bytes are keyed by hex SHA-256 digest, the same key documents carry, so two picks of
        // identical content hold one copy.
        const QString digest = sha256Hex(file.bytes);
        if (!replacements.contains(digest))
            replacements.insert(digest, file.bytes);
    }
    co_return change(scope, replacements, [&](MovementNotesBackup &snapshot) {
        // Starts from the stored note, or a default one when the transaction has none.
        MovementNote note = snapshot.records.value(transactionID);
        for (const ChosenFile &file : chosen.files) {
            MovementDocument document;
            try {
                // Other MovementNotesError kinds from inspect pass through to change unchanged and
                // are shown by their kind.
                document = MovementDocument::inspect(file.bytes, file.name);
            } catch (const MovementNotesError &error) {
                // The content passed; only the file's name cannot be recorded.
                if (error.kind() == K::invalid)
                    throw ImportRefusal{unusableNameMessage()};
                throw;
            }
            // A digest already on the note is skipped, so the same content picked twice, or under
            // another name, adds one entry.
            const bool held = std::any_of(note.documents.cbegin(), note.documents.cend(),
                                          [&](const MovementDocument &d) { return d.digest == document.digest; });
            if (!held)
                note.documents.append(document);
        }
        // The five-document limit is a size limit, not a fault of the note's text.
        if (note.documents.size() > MovementNote::maxDocuments)
            throw MovementNotesError(K::tooLarge);
        snapshot.records.insert(transactionID, note);
    });
}

void MovementNotesModel::setAccountID(const std::optional<QUuid> &value)
{
    assignAndNotify(this, m_accountID, value, &MovementNotesModel::accountIDChanged);
}

void MovementNotesModel::setRecords(const MovementNotesBackup::Records &value)
{
    assignAndNotify(this, m_records, value, &MovementNotesModel::recordsChanged);
}

void MovementNotesModel::setErrorMessage(const std::optional<QString> &value)
{
    assignAndNotify(this, m_errorMessage, value, &MovementNotesModel::errorMessageChanged);
}

void MovementNotesModel::setAvailable(bool value)
{
    assignAndNotify(this, m_isAvailable, value, &MovementNotesModel::isAvailableChanged);
}

} // namespace zorvik
