/*
 * Checks, builds and serialises attachment records. inspect sniffs the bytes as a PDF or an image,
 * fills in the format, size and digest, then runs validate, so every record it returns meets the
 * rules a stored one must. fromJson checks only the shape and leaves validation to the caller.
 * Formats convert to and from their text through one table, which also gives the stored file's
 * extension.
 */
#include "core/notes/movement_document.h"

#include "core/notes/movement_notes_error.h"
#include "foundation/json/record_json.h"
#include "foundation/raw_value_lookup.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"
#include "platform/document_probe.h"

#include <QDateTime>
#include <cmath>

namespace zorvik {

namespace {

// Bounds for the creation time, in Unix seconds.
constexpr double earliestUnix = -2'208'988'800.0; // 1900-01-01
constexpr double latestUnix = 7'258'118'400.0;    // 2200-01-01

} // namespace

Instant MovementDocument::currentTime()
{
    return Instant::fromDateTime(QDateTime::currentDateTimeUtc());
}

namespace {

struct FormatEntry {
    MovementDocument::Format value;
    QString rawValue;
};

const FormatEntry formats[] = {
    {MovementDocument::Format::pdf, QStringLiteral("pdf")},
    {MovementDocument::Format::jpeg, QStringLiteral("jpeg")},
    {MovementDocument::Format::png, QStringLiteral("png")},
    {MovementDocument::Format::heic, QStringLiteral("heic")},
};

} // namespace

QString MovementDocument::formatText(Format format)
{
    // Indexing by the enum's value relies on the table following the enum's order.
    return formats[int(format)].rawValue;
}

std::optional<MovementDocument::Format> MovementDocument::formatFromText(QStringView text)
{
    // Text not in the table gives nothing.
    return caseForRawValue(formats, text.toString());
}

void MovementDocument::validate() const
{
    using K = MovementNotesError::Kind;
    // The name must be non-empty and pass the workspace text check at up to maxNameLength
    // characters; it must also contain no slash or backslash and be neither a dot nor a dot-dot.
    if (name.isEmpty() || !WorkspaceValidation::text(name, maxNameLength))
        throw MovementNotesError(K::invalid);
    if (name.contains(u'/') || name.contains(u'\\'))
        throw MovementNotesError(K::invalid);
    if (name == u"." || name == u"..")
        throw MovementNotesError(K::invalid);
    // createdAt becomes Unix seconds via Instant::unixOffset; NaN, infinities and times outside
    // the two bounds fail.
    const double unix = createdAt.secondsSinceReference() + Instant::unixOffset;
    if (!std::isfinite(unix) || unix < earliestUnix || unix > latestUnix)
        throw MovementNotesError(K::invalid);
    // A zero size fails, just as inspect rejects empty data.
    if (size < 1 || size > maxSize)
        throw MovementNotesError(K::invalid);
    if (!WorkspaceValidation::lowerHex64(digest))
        throw MovementNotesError(K::invalid);
}

MovementDocument MovementDocument::inspect(const QByteArray &data, const QString &name)
{
    using K = MovementNotesError::Kind;
    // The size is checked before any probing, so oversized data is never parsed.
    if (data.isEmpty() || data.size() > maxSize)
        throw MovementNotesError(K::tooLarge);
    MovementDocument document;
    // Anything that claims to be a PDF is judged as a PDF only.
    if (data.startsWith("%PDF-")) {
        if (!DocumentProbe::pdf(data))
            throw MovementNotesError(K::unsupported);
        document.format = Format::pdf;
    } else {
        const auto image = DocumentProbe::image(data);
        // Multiplying as doubles keeps large sides from overflowing int before the comparison with
        // maxPixels.
        if (!image || image->width < 1 || image->height < 1
            || double(image->width) * double(image->height) > maxPixels)
            throw MovementNotesError(K::unsupported);
        switch (image->kind) {
        case DocumentProbe::Kind::jpeg:
            document.format = Format::jpeg;
            break;
        case DocumentProbe::Kind::png:
            document.format = Format::png;
            break;
        case DocumentProbe::Kind::heic:
            document.format = Format::heic;
            break;
        case DocumentProbe::Kind::pdf:
            // PDFs are accepted only through the prefix check above, never from the image probe.
            throw MovementNotesError(K::unsupported);
        }
    }
    // A bad name surfaces as invalid from validate, only after the content has passed.
    document.name = name;
    document.size = data.size();
    document.digest = sha256Hex(data);
    document.validate();
    return document;
}

JsonValue MovementDocument::toJson() const
{
    return JsonObject{
        {QStringLiteral("id"), recordjson::uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("format"), formatText(format)},
        {QStringLiteral("size"), JsonValue::fromInt(size)},
        {QStringLiteral("digest"), digest},
        {QStringLiteral("createdAt"), recordjson::instant(createdAt)},
    };
}

std::optional<MovementDocument> MovementDocument::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    // The reader records failures instead of stopping, so all fields are read and then checked
    // together.
    recordjson::Reader reader{value.toObject()};
    MovementDocument document;
    document.id = reader.requiredUuid(u"id");
    document.name = reader.requiredText(u"name");
    const auto format = formatFromText(reader.requiredText(u"format"));
    document.size = reader.requiredInteger(u"size");
    document.digest = reader.requiredText(u"digest");
    const auto created = reader.instantValue(u"createdAt", true);
    // An unknown format or a missing creation time fails even when the reader did not.
    if (reader.failed || !format || !created)
        return std::nullopt;
    document.format = *format;
    document.createdAt = *created;
    return document;
}

} // namespace zorvik
