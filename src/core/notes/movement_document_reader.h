#pragma once

#include "core/notes/movement_document.h"

#include <QByteArray>
#include <QUuid>

namespace zorvik {

class MovementNotesStore;

// Reads one stored document for display or copying. Safe on a background thread
// while the store writes: files are replaced atomically and the bytes are accepted
// only when size, digest and format match the record.
namespace MovementDocumentReader {
QByteArray read(const MovementDocument &document, const QUuid &scope, const MovementNotesStore &store);
}

} // namespace zorvik
