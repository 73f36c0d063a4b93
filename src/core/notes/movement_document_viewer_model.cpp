/*
 * Tracks the documents of one movement, picks the selected one and loads its bytes for the viewer.
 * refresh() derives a load key from scope, movement, document id and digest. A changed key clears
 * the old result, bumps the generation and starts load(), a coroutine that reads on a worker. It
 * applies the result only if the model, the generation and the key are still the same. state() is
 * always derived from the key, the payload and the failed key, and is never stored.
 */
#include "core/notes/movement_document_viewer_model.h"
#include "core/kit/worker_result.h"

#include "core/notes/movement_document_reader.h"
#include "core/notes/movement_notes_model.h"
#include "platform/document_probe.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace zorvik {

namespace {

QString uuidText(const QUuid &id)
{
    // Uppercase without braces, so the key text does not depend on QUuid's default brace form.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The read's outcome handed back to the main thread, nothing when it failed; exceptions
// stay on the worker.
std::optional<QByteArray> readOffThread(const MovementDocument &document, const QUuid &scope,
                                        const MovementNotesStore &store)
{
    try {
        return MovementDocumentViewerModel::readPayload(document, scope, store);
    } catch (...) {
        // Any exception, not only the reader's, ends in the missing state.
        return std::nullopt;
    }
}

} // namespace

MovementDocumentViewerModel::MovementDocumentViewerModel(MovementNotesModel *notes, ActiveAccount activeAccount,
                                                         QString transactionID, std::optional<QUuid> scope,
                                                         QObject *parent)
    : QObject(parent), m_notes(notes), m_activeAccount(std::move(activeAccount)),
      m_transactionID(std::move(transactionID)), m_scope(scope)
{
    if (m_notes) {
        connect(m_notes, &MovementNotesModel::recordsChanged, this, &MovementDocumentViewerModel::refresh);
        connect(m_notes, &MovementNotesModel::accountIDChanged, this, &MovementDocumentViewerModel::refresh);
        connect(m_notes, &MovementNotesModel::isAvailableChanged, this, &MovementDocumentViewerModel::refresh);
    }
}

QString MovementDocumentViewerModel::loadKey(const std::optional<QUuid> &scope, const QString &transactionID,
                                             const std::optional<MovementDocument> &selected)
{
    if (!scope || !selected)
        return {};
    // The digest is part of the key, so new content under the same document id starts a new read.
    return uuidText(*scope) + u':' + transactionID + u':' + uuidText(selected->id) + u':' + selected->digest;
}

QByteArray MovementDocumentViewerModel::readPayload(const MovementDocument &document, const QUuid &scope,
                                                    const MovementNotesStore &store)
{
    const QByteArray bytes = MovementDocumentReader::read(document, scope, store);
    if (document.format == MovementDocument::Format::pdf)
        return bytes;
    // An image that does not decode gives empty bytes, which state() still reports as loaded.
    return DocumentProbe::imageAsPdf(bytes).value_or(QByteArray());
}

bool MovementDocumentViewerModel::isActiveEverywhere() const
{
    // Both the notes model and the registry must be on this model's scope; a missing scope, notes
    // model or registry callback makes it false.
    return m_scope && m_notes && m_notes->accountID() == m_scope && m_activeAccount && m_activeAccount() == m_scope;
}

QList<MovementDocument> MovementDocumentViewerModel::documents() const
{
    if (!isActiveEverywhere() || !m_notes->isAvailable())
        return {};
    return m_notes->records().value(m_transactionID).documents;
}

std::optional<MovementDocument> MovementDocumentViewerModel::selected() const
{
    const QList<MovementDocument> list = documents();
    if (list.isEmpty())
        return std::nullopt;
    // A selection that is absent or no longer in the list falls back to the first document; the
    // stored id is left as it is.
    for (const MovementDocument &document : list)
        if (document.id == m_selectedDocumentID)
            return document;
    return list.first();
}

MovementDocumentViewerModel::State MovementDocumentViewerModel::state() const
{
    if (m_key.isEmpty())
        return State::noDocument;
    if (m_payload && m_payload->key == m_key)
        return State::loaded;
    if (m_failedKey == m_key)
        return State::missing;
    return State::loading;
}

QByteArray MovementDocumentViewerModel::payload() const
{
    return state() == State::loaded ? m_payload->data : QByteArray();
}

void MovementDocumentViewerModel::setSelectedDocumentID(const std::optional<QUuid> &id)
{
    if (m_selectedDocumentID == id)
        return;
    m_selectedDocumentID = id;
    refresh();
}

void MovementDocumentViewerModel::pick(const QUuid &id)
{
    // Compared before storing, because the setter makes the two equal; picked fires only for a
    // real change.
    const bool changedSelection = m_selectedDocumentID != id;
    setSelectedDocumentID(id);
    if (changedSelection)
        Q_EMIT picked(id);
}

void MovementDocumentViewerModel::refresh()
{
    const std::optional<MovementDocument> document = selected();
    const QString key = loadKey(m_scope, m_transactionID, document);
    // Same key after the first refresh: the document list may still have changed, so only
    // changed() is emitted and the running or finished read is kept.
    if (key == m_key && m_generation > 0) {
        Q_EMIT changed();
        return;
    }
    m_key = key;
    m_payload.reset();
    m_failedKey.reset();
    // The new generation invalidates any read still in flight, even one whose key comes back: A,
    // then B, then A again gives generations 1, 2 and 3, and the first A read is dropped.
    const quint64 generation = ++m_generation;
    if (!key.isEmpty())
        load(this, generation, key, *document, *m_scope);
    Q_EMIT changed();
}

QCoro::Task<> MovementDocumentViewerModel::load(QPointer<MovementDocumentViewerModel> self, quint64 generation,
                                                QString key, MovementDocument document, QUuid scope)
{
    // The worker gets its own copies: the record, the scope and the store.
    const MovementNotesStore store = self->m_notes->store();
    // The model may be destroyed while the read runs; self is null then, which the next check
    // catches.
    const std::optional<QByteArray> bytes = co_await resultFromWorker(readOffThread, document, scope, store);
    // Drops a stale result: a destroyed model, a later refresh, or a changed key.
    if (!self || self->m_generation != generation || self->m_key != key)
        co_return;
    if (!bytes) {
        // A failure is recorded without the account check, since it only marks the current key
        // missing and holds no bytes.
        self->m_failedKey = key;
    } else if (self->isActiveEverywhere() && self->m_scope == scope) {
        self->m_payload = Payload{key, *bytes};
    } else {
        co_return;
    }
    Q_EMIT self->changed();
}

} // namespace zorvik
