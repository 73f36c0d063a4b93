/*
 * Validates a movement note against its limits and converts it to and from JSON. validate() throws
 * the invalid error on the first broken rule: text length in graphemes, token runs, control
 * characters, tag count, repeated or empty folded tags, document count, and repeated document ids
 * or digests. After that, each document checks itself. fromJson checks only shape and types, so a
 * parsed note still needs validate().
 */
#include "core/notes/movement_note.h"

#include "core/notes/movement_notes_error.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QSet>
#include <unicode/uchar.h>

namespace zorvik {

namespace {

bool isLineBreak(char32_t c)
{
    // LF, VT, FF, CR, NEL and the Unicode line and paragraph separators; of these, only the first
    // five are Cc, so only they need the exemption.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Cc and Cf refused; the note text may still hold line breaks.
bool hasControlOtherThanLineBreak(const QString &text)
{
    // toUcs4 yields whole code points, so a surrogate pair is classified as one character, not as
    // two halves.
    for (char32_t c : text.toUcs4()) {
        const auto type = u_charType(UChar32(c));
        if ((type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) && !isLineBreak(c))
            return true;
    }
    return false;
}

template <typename T, typename Key>
bool allDistinct(const QList<T> &items, Key key)
{
    // decltype does not evaluate first(); it only names the key type for the set.
    QSet<decltype(key(items.first()))> seen;
    for (const T &item : items) {
        if (seen.contains(key(item)))
            return false;
        seen.insert(key(item));
    }
    return true;
}

} // namespace

void MovementNote::validate() const
{
    const auto invalid = [] { throw MovementNotesError(MovementNotesError::Kind::invalid); };
    if (graphemeCount(text) > maxTextLength || containsTokenRun(text) || hasControlOtherThanLineBreak(text))
        invalid();
    if (tags.size() > maxTags)
        invalid();
    // Tags that fold to the same text count as repeats.
    if (!tags.isEmpty() && !allDistinct(tags, [](const QString &tag) { return foldedText(tag); }))
        invalid();
    for (const QString &tag : tags) {
        // A tag that folds to nothing is refused even when it passes the text check.
        if (!WorkspaceValidation::text(tag, maxTagLength) || foldedText(tag).isEmpty())
            invalid();
    }
    if (documents.size() > maxDocuments)
        invalid();
    // A repeated digest is refused as well as a repeated id, so the same content cannot be
    // attached twice under different ids.
    if (!documents.isEmpty()
        && (!allDistinct(documents, [](const MovementDocument &d) { return d.id; })
            || !allDistinct(documents, [](const MovementDocument &d) { return d.digest; })))
        invalid();
    for (const MovementDocument &document : documents)
        document.validate();
}

JsonValue MovementNote::toJson() const
{
    JsonArray tagArray;
    for (const QString &tag : tags)
        tagArray.append(tag);
    JsonArray documentArray;
    for (const MovementDocument &document : documents)
        documentArray.append(document.toJson());
    return JsonObject{
        {QStringLiteral("text"), text},
        {QStringLiteral("tags"), tagArray},
        {QStringLiteral("documents"), documentArray},
    };
}

std::optional<MovementNote> MovementNote::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonObject &object = value.toObject();
    const auto text = object.string(u"text");
    const auto tags = object.array(u"tags");
    const auto documents = object.array(u"documents");
    if (!text || !tags || !documents)
        return std::nullopt;
    MovementNote note;
    note.text = *text;
    for (const JsonValue &tag : *tags) {
        if (!tag.isString())
            return std::nullopt;
        note.tags.append(tag.toString());
    }
    for (const JsonValue &item : *documents) {
        auto document = MovementDocument::fromJson(item);
        if (!document)
            return std::nullopt;
        note.documents.append(std::move(*document));
    }
    return note;
}

} // namespace zorvik
