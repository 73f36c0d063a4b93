#pragma once

#include "core/notes/movement_note.h"

#include <QString>
#include <QStringList>

namespace zorvik {

// How the notes card turns its two fields into a note and back.
namespace MovementNoteEdit {
// Splits at commas only, trims each piece and drops the empty ones; order, case and
// repeats stay for the note's own validation to judge.
QStringList parseTags(const QString &line);
// The stored tags as the one line the tag field shows.
QString tagLine(const QStringList &tags);
// Exact comparison: «a,b» against the stored «a» and «b» still differs.
bool isDirty(const QString &text, const QString &tags, const MovementNote &stored);
} // namespace MovementNoteEdit

} // namespace zorvik
