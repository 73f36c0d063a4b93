/*
 * Reads a stored document's file again, capped at the largest allowed document size, and returns
 * its bytes only when their size, SHA-256 digest and detected format all match the record;
 * anything else throws the missing error.
 */
#include "core/notes/movement_document_reader.h"

#include "core/notes/movement_notes_error.h"
#include "core/notes/movement_notes_store.h"
#include "foundation/text_rules.h"
#include "platform/app_folders.h"

namespace zorvik {

QByteArray MovementDocumentReader::read(const MovementDocument &document, const QUuid &scope,
                                        const MovementNotesStore &store)
{
    const QString path = store.documentURL(document, scope);
    // Read again: the file may have been replaced since it was verified.
    const FileRead file = readFileWithLimit(path, MovementDocument::maxSize);
    // Checking the format as well as the digest keeps a record whose stored format disagrees with
    // its own bytes from being served.
    if (!file.ok() || file.data.size() != document.size || sha256Hex(file.data) != document.digest
        || MovementDocument::inspect(file.data, document.name).format != document.format)
        throw MovementNotesError(MovementNotesError::Kind::missing);
    return file.data;
}

} // namespace zorvik
