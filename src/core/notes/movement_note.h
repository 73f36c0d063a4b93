#pragma once

#include "core/notes/movement_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik {

// What the user keeps about one movement beyond the bank's data.
struct MovementNote {
    static constexpr int maxTextLength = 2000;
    static constexpr int maxTags = 12;
    static constexpr int maxTagLength = 30;
    static constexpr int maxDocuments = 5;

    QString text;
    QStringList tags; // as written; folded only to compare
    QList<MovementDocument> documents;

    bool isEmpty() const { return text.isEmpty() && tags.isEmpty() && documents.isEmpty(); }

    // Throws MovementNotesError::invalid on the first rule broken.
    void validate() const;

    JsonValue toJson() const;
    // Checks only the shape; never validates.
    static std::optional<MovementNote> fromJson(const JsonValue &value);

    friend bool operator==(const MovementNote &, const MovementNote &) = default;
};

} // namespace zorvik
