#pragma once

#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// One receipt attached to a movement. The digest names the content: the same bytes
// attached twice share it, each attachment keeps its own id.
struct MovementDocument {
    enum class Format { pdf, jpeg, png, heic };

    static constexpr qint64 maxSize = 10'485'760;
    static constexpr int maxNameLength = 160;
    static constexpr double maxPixels = 40'000'000.0;

    QUuid id = QUuid::createUuid();
    QString name;
    Format format = Format::pdf;
    qint64 size = 0;
    QString digest;
    Instant createdAt = currentTime();

    static Instant currentTime();

    // Throws MovementNotesError::invalid on the first rule broken.
    void validate() const;

    // A new record for the complete content of a chosen file: tooLarge when empty or
    // over 10 MiB, unsupported when no usable PDF, JPEG, PNG or HEIC, invalid when the
    // name cannot be recorded.
    static MovementDocument inspect(const QByteArray &data, const QString &name);

    static QString formatText(Format format);
    static std::optional<Format> formatFromText(QStringView text);
    // The stored file's name: digest, a point and the format's extension.
    QString fileName() const { return digest + u'.' + formatText(format); }

    JsonValue toJson() const;
    // Checks only the shape (every key present, right types); never validates.
    static std::optional<MovementDocument> fromJson(const JsonValue &value);

    friend bool operator==(const MovementDocument &, const MovementDocument &) = default;
};

} // namespace zorvik
