/*
 * Keeps an account's notes together with document bytes keyed by digest, and enforces the rules
 * that tie them together. validate() checks the record limits and each note, the summed size of
 * the distinct contents referenced, and that every reference to a digest agrees on size and
 * format. With contents, it also checks that the byte map holds exactly the referenced digests,
 * each matching its record. merging() validates both sides, combines them, prunes unreferenced
 * bytes and validates the result.
 */
#include "core/notes/movement_notes_backup.h"

#include "core/notes/movement_notes_error.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

namespace zorvik {

namespace {

// Name and id may differ between notes that share a digest; only size and format have to agree for
// one content.
bool sameContentRecord(const MovementDocument &a, const MovementDocument &b)
{
    return a.size == b.size && a.format == b.format;
}

} // namespace

QHash<QString, MovementDocument> MovementNotesBackup::referencedDocuments(const Records &records)
{
    QHash<QString, MovementDocument> result;
    for (const MovementNote &note : records) {
        for (const MovementDocument &document : note.documents) {
            // The first document met for a digest stands for it; QMap iterates records in
            // movement-id order, so the choice is stable.
            if (!result.contains(document.digest))
                result.insert(document.digest, document);
        }
    }
    return result;
}

void MovementNotesBackup::dropUnreferencedDocuments()
{
    const auto referenced = referencedDocuments(records);
    // erase returns the next iterator, so the loop advances by hand only when it keeps an entry.
    for (auto it = documents.begin(); it != documents.end();) {
        if (referenced.contains(it.key()))
            ++it;
        else
            it = documents.erase(it);
    }
}

void MovementNotesBackup::validate(bool verifyContents) const
{
    validate(verifyContents, {});
}

void MovementNotesBackup::validate(bool verifyContents, const QHash<QString, MovementDocument> &kept) const
{
    validate(verifyContents, kept, {});
}

void MovementNotesBackup::validate(bool verifyContents, const QHash<QString, MovementDocument> &kept,
                                   const Records &checked) const
{
    using K = MovementNotesError::Kind;
    if (records.size() > maxRecords)
        throw MovementNotesError(K::invalid);
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        // Counting a text's graphemes costs more than comparing it.
        if (const auto known = checked.constFind(it.key()); known != checked.cend() && *known == it.value())
            continue;
        if (it.key().isEmpty() || !WorkspaceValidation::text(it.key(), maxMovementIdLength))
            throw MovementNotesError(K::invalid);
        it.value().validate();
    }

    // The limit counts each distinct content once: two notes attaching the same 1 MB file add 1
    // MB, not 2.
    const auto referenced = referencedDocuments(records);
    qint64 total = 0;
    for (const MovementDocument &document : referenced)
        total += document.size;
    if (total > maxDocumentBytes)
        throw MovementNotesError(K::tooLarge);
    // One content recorded with two sizes or formats does not match itself: that is a
    // content fault, not a size limit.
    for (const MovementNote &note : records) {
        for (const MovementDocument &document : note.documents) {
            if (!sameContentRecord(document, referenced.value(document.digest)))
                throw MovementNotesError(K::missing);
        }
    }
    if (!verifyContents)
        return;

    // Bytes for a digest that no record references are a fault, so callers prune before
    // validating, as merging() does.
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        if (!referenced.contains(it.key()))
            throw MovementNotesError(K::missing);
    }
    // Example: a note references digest D whose bytes are absent; it passes only when kept has D
    // with the same size and format, and an empty kept, as from validate(bool), fails it.
    for (auto it = referenced.cbegin(); it != referenced.cend(); ++it) {
        if (documents.contains(it.key()))
            continue;
        const auto stored = kept.constFind(it.key());
        if (stored == kept.cend() || !sameContentRecord(*stored, it.value()))
            throw MovementNotesError(K::missing);
    }
    // A form that declares no documents may not reference any once contents are verified, even
    // when every digest is in kept.
    if (!referenced.isEmpty() && !includesDocuments)
        throw MovementNotesError(K::missing);
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        const MovementDocument &record = referenced.value(it.key());
        const QByteArray &bytes = it.value();
        // Size is compared before hashing; the key must equal the hex SHA-256 of the bytes, so a
        // mislabelled entry fails here.
        if (bytes.size() != record.size || sha256Hex(bytes) != it.key())
            throw MovementNotesError(K::missing);
        if (MovementDocument::inspect(bytes, record.name).format != record.format)
            throw MovementNotesError(K::missing);
    }
}

MovementNotesBackup MovementNotesBackup::merging(const MovementNotesBackup &backup, bool useBackup) const
{
    // With an empty kept map, each side must carry bytes for every digest it references.
    validate(true);
    backup.validate(true);
    MovementNotesBackup merged;
    merged.records = records;
    for (auto it = backup.records.cbegin(); it != backup.records.cend(); ++it) {
        const auto local = merged.records.find(it.key());
        if (local == merged.records.end()) {
            merged.records.insert(it.key(), it.value());
        } else if (useBackup) {
            MovementNote note = it.value();
            // A backup without documents keeps the local note's attachments instead of its own
            // list.
            if (!backup.includesDocuments)
                note.documents = local->documents;
            *local = note;
        }
    }
    merged.documents = documents;
    // Backup bytes overwrite local bytes for the same digest; both were verified against that
    // digest, so the contents are equal.
    for (auto it = backup.documents.cbegin(); it != backup.documents.cend(); ++it)
        merged.documents.insert(it.key(), it.value());
    // Replaced local notes may leave local bytes unreferenced; pruning keeps the final validate
    // from failing on them.
    merged.dropUnreferencedDocuments();
    merged.includesDocuments = true;
    merged.validate(true);
    return merged;
}

JsonValue MovementNotesBackup::recordsToJson(const Records &records)
{
    JsonObject object;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    return object;
}

std::optional<MovementNotesBackup::Records> MovementNotesBackup::recordsFromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Records records;
    for (const JsonMember &member : value.toObject()) {
        auto note = MovementNote::fromJson(member.value);
        if (!note)
            return std::nullopt;
        records.insert(member.key, std::move(*note));
    }
    return records;
}

JsonValue MovementNotesBackup::toJson() const
{
    JsonObject bytes;
    for (auto it = documents.cbegin(); it != documents.cend(); ++it)
        bytes.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    return JsonObject{
        {QStringLiteral("records"), recordsToJson(records)},
        {QStringLiteral("documents"), bytes},
        {QStringLiteral("includesDocuments"), includesDocuments},
    };
}

std::optional<MovementNotesBackup> MovementNotesBackup::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonObject &object = value.toObject();
    const JsonValue *recordsValue = object.value(u"records");
    const auto bytes = object.object(u"documents");
    const auto includes = object.boolean(u"includesDocuments");
    // Every key must be present with the right type; a missing includesDocuments is refused, not
    // defaulted to false.
    if (!recordsValue || !bytes || !includes)
        return std::nullopt;
    auto records = recordsFromJson(*recordsValue);
    if (!records)
        return std::nullopt;
    MovementNotesBackup form;
    form.records = std::move(*records);
    form.includesDocuments = *includes;
    for (const JsonMember &member : *bytes) {
        if (!member.value.isString())
            return std::nullopt;
        const QByteArray text = member.value.toString().toLatin1();
        // Only padded Base64 passes; characters outside Latin-1 turn into '?' on conversion, which
        // the strict decode then refuses.
        if (text.size() % 4 != 0)
            return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        form.documents.insert(member.key, *decoded);
    }
    return form;
}

} // namespace zorvik
