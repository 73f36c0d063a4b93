#pragma once

#include "foundation/instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

// The folder of encrypted automatic backups of one installation (`owner`): a lock
// file, an index of this owner's backups and the backup files it lists. Another
// owner's files in the same folder, and every file the index does not list, are never
// read, locked or deleted. A file is deleted only when its name, size and digest match
// its entry; anything else stays and is reported as a clean-up warning. Staging files
// that a killed or refused write left behind go with the next write.
class EncryptedBackupFolder {
public:
    static inline const QString indexFormat = QStringLiteral("ZorvikAutomaticBackupIndex");
    static constexpr qint64 maximumBackupBytes = 167'772'160;
    static constexpr qint64 maximumIndexBytes = 1'048'576;
    static constexpr qsizetype maximumEntries = 999;

    struct Entry {
        QUuid id;
        Instant createdAt;
        qint64 size = 0;
        QString digest; // lower-case hexadecimal SHA-256 of the file

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    struct Index {
        QString format = indexFormat;
        QUuid owner;
        QList<Entry> entries; // in the order they were added

        // Compact JSON with sorted keys.
        QByteArray encoded() const;
        // Read and validated for `owner`; nothing when any rule is broken.
        static std::optional<Index> decode(QByteArrayView bytes, const QUuid &owner);

        friend bool operator==(const Index &, const Index &) = default;
    };

    struct Result {
        QString filename;            // the new backup's name within the folder
        bool cleanupWarning = false; // an older file was left in place, or the index not rewritten

        friend bool operator==(const Result &, const Result &) = default;
    };

    EncryptedBackupFolder(QString folder, QUuid owner) : m_folder(std::move(folder)), m_owner(owner) {}

    static bool isValidRetention(int retention) { return retention == 3 || retention == 5 || retention == 10; }

    // Stores `bytes` as a new backup file, lists it, then deletes this owner's oldest
    // backups beyond `retention`. Throws AutomaticBackupError: write for bad arguments,
    // a held lock or a failed store; folder when the lock file cannot be made; index
    // when the index is unusable. Nothing new stays behind a throw.
    Result write(const QByteArray &bytes, int retention, Instant now) const;

    // Runs after the index was loaded and before the new one is written (tests put a
    // hostile link at its name there).
    void setBeforeIndexWrite(std::function<void()> hook) { m_beforeIndexWrite = std::move(hook); }
    // Runs once the new backup is written under its staging name, before it is moved to
    // its own (tests swap a link in at the staging name there).
    void setBeforeStagingMove(std::function<void(const QString &stagingName)> hook)
    {
        m_beforeStagingMove = std::move(hook);
    }
    // Runs once a new index is written under its staging name, before it is moved to the
    // index's own (tests swap a link in at the staging name there).
    void setBeforeIndexMove(std::function<void(const QString &stagingName)> hook)
    {
        m_beforeIndexMove = std::move(hook);
    }

    QString lockFileName() const;
    QString indexFileName() const;
    QString backupFileName(const QUuid &id) const;

private:
    QString pathOf(const QString &name) const;
    Index loadIndex() const;

    QString m_folder;
    QUuid m_owner;
    std::function<void()> m_beforeIndexWrite;
    std::function<void(const QString &)> m_beforeStagingMove;
    std::function<void(const QString &)> m_beforeIndexMove;
};

} // namespace zorvik
