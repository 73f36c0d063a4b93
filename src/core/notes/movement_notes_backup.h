#pragma once

#include "core/notes/movement_note.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

namespace zorvik {

// All notes of one account with the bytes of their documents: the one form in which
// notes leave the store and come back (changes, backups, the accountant package).
struct MovementNotesBackup {
    using Records = QMap<QString, MovementNote>; // movement id → note

    static constexpr int maxRecords = 5000;
    static constexpr int maxMovementIdLength = 256;
    static constexpr qint64 maxDocumentBytes = 20'971'520;

    Records records;
    QMap<QString, QByteArray> documents; // digest → content
    bool includesDocuments = false;

    // Throws MovementNotesError. Without contents only the records are examined.
    void validate(bool verifyContents) const;
    // As above, except that a referenced digest without bytes passes when `kept`
    // (digest → a document already stored for it) records the same size and format:
    // the store leaves such a file as it is.
    void validate(bool verifyContents, const QHash<QString, MovementDocument> &kept) const;
    // The same where `checked` holds notes already found valid: a note equal to its own
    // there is not checked again.
    void validate(bool verifyContents, const QHash<QString, MovementDocument> &kept, const Records &checked) const;

    // The local form with a backup's notes merged in; the backup's notes win over
    // local ones only with useBackup. Both forms and the result are verified.
    MovementNotesBackup merging(const MovementNotesBackup &backup, bool useBackup) const;

    // One document standing for each distinct digest the records reference.
    static QHash<QString, MovementDocument> referencedDocuments(const Records &records);
    // Drops the bytes no note references any longer.
    void dropUnreferencedDocuments();

    JsonValue toJson() const;
    // Checks only the shape; never validates.
    static std::optional<MovementNotesBackup> fromJson(const JsonValue &value);
    static JsonValue recordsToJson(const Records &records);
    static std::optional<Records> recordsFromJson(const JsonValue &value);

    friend bool operator==(const MovementNotesBackup &, const MovementNotesBackup &) = default;
};

} // namespace zorvik
