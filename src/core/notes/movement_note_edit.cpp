/*
 * Converts between the notes card's single tag line and a tag list, and tells whether the fields
 * differ from the stored note. Example: " a, ,b " parses to a and b, which tagLine shows as "a,
 * b".
 */
#include "core/notes/movement_note_edit.h"

namespace zorvik::MovementNoteEdit {

QStringList parseTags(const QString &line)
{
    QStringList tags;
    for (const QString &piece : line.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            tags.append(trimmed);
    }
    return tags;
}

QString tagLine(const QStringList &tags)
{
    return tags.join(QStringLiteral(", "));
}

bool isDirty(const QString &text, const QString &tags, const MovementNote &stored)
{
    return text != stored.text || tags != tagLine(stored.tags);
}

} // namespace zorvik::MovementNoteEdit
