/*
 * Holds a notes card's unsaved text and tag line for one movement and passes saves, imports,
 * copies and removals to the notes model, turning their outcomes into the notice line. The dirty
 * flag compares the fields with the stored note and is recomputed on edits and on record changes.
 * Availability requires the notes model to be available and on the card's own account. Imports run
 * as a coroutine, and the reading flag keeps a second one from starting until the first ends.
 */
#include "core/notes/movement_notes_card_model.h"

#include "core/notes/movement_note_edit.h"
#include "core/notes/movement_notes_model.h"
#include "core/kit/assign_if_changed.h"

#include <QFile>

namespace zorvik {

MovementNotesCardModel::MovementNotesCardModel(MovementNotesModel *notes, QString transactionID,
                                               std::optional<QUuid> scope, std::function<bool()> canAttach,
                                               QObject *parent)
    : QObject(parent), m_notes(notes), m_transactionID(std::move(transactionID)), m_scope(scope),
      m_canAttach(std::move(canAttach))
{
    // The first values are the starting point, not changes to announce.
    m_dirty = MovementNoteEdit::isDirty(m_text, m_tags, storedNote());
    m_available = computeAvailable();
    if (!m_notes)
        return;
    // Record changes can only alter dirtiness; availability depends on the model's state and
    // account, hence the separate connections.
    connect(m_notes, &MovementNotesModel::recordsChanged, this, &MovementNotesCardModel::updateDirty);
    connect(m_notes, &MovementNotesModel::isAvailableChanged, this, &MovementNotesCardModel::updateAvailable);
    connect(m_notes, &MovementNotesModel::accountIDChanged, this, &MovementNotesCardModel::updateAvailable);
}

MovementNote MovementNotesCardModel::storedNote() const
{
    return m_notes ? m_notes->records().value(m_transactionID) : MovementNote();
}

void MovementNotesCardModel::setText(const QString &text)
{
    // Dirtiness is recomputed only when the assignment reports a change.
    if (assignAndNotify(this, m_text, text, &MovementNotesCardModel::textChanged))
        updateDirty();
}

void MovementNotesCardModel::setTags(const QString &tags)
{
    if (assignAndNotify(this, m_tags, tags, &MovementNotesCardModel::tagsChanged))
        updateDirty();
}

void MovementNotesCardModel::load()
{
    // Going through the setters emits the change signals and refreshes dirtiness; afterwards the
    // card is clean, as both fields equal what isDirty compares them with.
    const MovementNote stored = storedNote();
    setText(stored.text);
    setTags(MovementNoteEdit::tagLine(stored.tags));
}

void MovementNotesCardModel::save()
{
    if (!m_scope || !m_notes)
        return;
    // Tags are parsed from the line here; validation and its errors belong to the notes model. On
    // success the stored note is read back, so the tag line takes its stored form: "a ,b" becomes
    // "a, b" and the card is clean again.
    if (m_notes->save(m_text, MovementNoteEdit::parseTags(m_tags), m_transactionID, *m_scope)) {
        load();
        setNotice(savedNotice);
    } else {
        setNotice(m_notes->errorMessage());
    }
}

void MovementNotesCardModel::importFiles(const QList<QUrl> &files)
{
    if (!m_scope || m_reading || !m_notes)
        return;
    // Reading is set before the import starts, so another import or drop arriving meanwhile is
    // refused.
    setReading(true);
    runImport(this, m_notes, files, m_transactionID, *m_scope, m_canAttach);
}

QCoro::Task<> MovementNotesCardModel::runImport(QPointer<MovementNotesCardModel> self,
                                                QPointer<MovementNotesModel> notes, QList<QUrl> files,
                                                QString transactionID, QUuid scope, std::function<bool()> canAttach)
{
    // Called at once from importFiles, which has checked the notes model; the arguments are moved
    // in as the coroutine's own copies.
    QCoro::Task<bool> import = notes->importFiles(std::move(files), std::move(transactionID), scope,
                                                  std::move(canAttach));
    const bool attached = co_await import;
    // A card that went away meanwhile has reported itself idle already.
    if (!self)
        co_return;
    self->setReading(false);
    // A failed import with the notes model gone clears the notice rather than keeping an old
    // sentence.
    self->setNotice(attached ? std::optional(attachedNotice)
                             : (notes ? notes->errorMessage() : std::nullopt));
}

bool MovementNotesCardModel::drop(const QList<QUrl> &files)
{
    // False tells the view the drop was not taken; canAct also refuses while an import runs.
    if (!canAct() || !m_scope)
        return false;
    importFiles(files);
    return true;
}

void MovementNotesCardModel::chooserFailed()
{
    setNotice(chooserFailedNotice);
}

std::optional<QByteArray> MovementNotesCardModel::copyBytes(const MovementDocument &document)
{
    if (!m_scope || !m_notes)
        return std::nullopt;
    try {
        // Reads the whole file at the path the store gives for this record and scope.
        QFile file(m_notes->store().documentURL(document, *m_scope));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray bytes = file.readAll();
            // A read error after opening counts as missing too, not as a short copy.
            if (file.error() == QFileDevice::NoError)
                return bytes;
        }
    } catch (const std::exception &) {
        // A record or file that does not fit reads as missing, whatever the cause.
    }
    setNotice(copyMissingNotice);
    return std::nullopt;
}

void MovementNotesCardModel::copyWritten(bool written)
{
    setNotice(written ? copySavedNotice : copyFailedNotice);
}

void MovementNotesCardModel::remove(const QUuid &documentID)
{
    if (!m_scope || !m_notes)
        return;
    if (!m_notes->remove(documentID, m_transactionID, *m_scope))
        setNotice(m_notes->errorMessage());
}

QString MovementNotesCardModel::contentType(MovementDocument::Format format)
{
    switch (format) {
    case MovementDocument::Format::pdf:
        return QStringLiteral("application/pdf");
    case MovementDocument::Format::jpeg:
        return QStringLiteral("image/jpeg");
    case MovementDocument::Format::png:
        return QStringLiteral("image/png");
    case MovementDocument::Format::heic:
        return QStringLiteral("image/heic");
    }
    // Reached only for a value outside the enumerators; the empty string offers no type.
    return {};
}

void MovementNotesCardModel::updateDirty()
{
    const bool dirty = MovementNoteEdit::isDirty(m_text, m_tags, storedNote());
    if (assignIfChanged(m_dirty, dirty))
        Q_EMIT dirtyChanged(dirty);
}

bool MovementNotesCardModel::computeAvailable() const
{
    // Comparing the model's account with the card's scope keeps a card from acting on another
    // account's notes after the account switches.
    return m_notes && m_notes->isAvailable() && m_scope && m_notes->accountID() == m_scope;
}

void MovementNotesCardModel::updateAvailable()
{
    assignAndNotify(this, m_available, computeAvailable(), &MovementNotesCardModel::availableChanged);
}

void MovementNotesCardModel::setReading(bool reading)
{
    if (assignIfChanged(m_reading, reading))
        Q_EMIT readingChanged(reading);
}

void MovementNotesCardModel::setNotice(const std::optional<QString> &notice)
{
    assignAndNotify(this, m_notice, notice, &MovementNotesCardModel::noticeChanged);
}

} // namespace zorvik
