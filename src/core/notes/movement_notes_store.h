#pragma once

#include "core/notes/movement_notes_backup.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// Every account's notes on disk: root / upper-case account UUID / "notes.json" and one
// file per distinct document content, named by its digest and format. Every operation
// works on the disk, on the main thread; only the decoding of an unchanged notes file
// is kept.
class MovementNotesStore {
public:
    static constexpr qint64 maxNotesFileSize = 16'777'216;
    static inline const QString folderName = QStringLiteral("ZorvikMovementNotes");

    explicit MovementNotesStore(QString root) : m_root(std::move(root)) {}
    const QString &root() const { return m_root; }

    // Every operation throws MovementNotesError, or MovementNotesFileError for a
    // refusal of the system or an undecodable notes file.
    MovementNotesBackup::Records read(const QUuid &scope) const;
    // Deletes the temporary files a write cut short (a kill) left in the account's
    // folder and makes the folder and its files private again.
    void removeLeftovers(const QUuid &scope) const;
    // Deletes the document files no note references: a write cut short before it
    // replaced notes.json leaves the new ones behind.
    void removeUnreferenced(const QUuid &scope) const;
    // Document files first, then notes.json, then the files no note needs any
    // longer. A failure before notes.json is replaced undoes the document files.
    void write(const MovementNotesBackup &form, const QUuid &scope) const;
    MovementNotesBackup backup(const QUuid &scope, bool includeDocuments,
                               const QMap<QString, QByteArray> &replacements = {},
                               const std::optional<QSet<QString>> &transactionIDs = std::nullopt) const;
    // The path of the document's file after reading and hashing it whole.
    QString documentURL(const MovementDocument &document, const QUuid &scope) const;
    void clear(const QUuid &scope) const;
    void clearAll() const;

    QString accountFolder(const QUuid &scope) const;

private:
    void removeFolder(const QString &folder) const;

    // The notes last read, with the exact bytes they were decoded and checked from: a
    // file read again byte for byte the same (a note's save reads it twice) is not
    // decoded again. Per copy of the store, so a copy used on a worker shares nothing.
    struct Decoded {
        QString path;
        QByteArray bytes;
        MovementNotesBackup::Records records;
    };
    mutable std::optional<Decoded> m_decoded;
    QString m_root;
};

} // namespace zorvik
