#pragma once

#include <QByteArray>
#include <QString>

namespace zorvik {

// A chosen backup folder as a run finds it again: its canonical path, and the root of
// the filesystem it was on when it was chosen (empty for a folder just picked).
struct BackupLocation {
    QString path;
    QString root;

    friend bool operator==(const BackupLocation &, const BackupLocation &) = default;
};

// How the automatic backups keep and reach their folder between runs.
class BackupDestinationAccess {
public:
    struct Resolved {
        BackupLocation location;
        bool stale = false; // the bookmark should be made anew from the location

        friend bool operator==(const Resolved &, const Resolved &) = default;
    };

    virtual ~BackupDestinationAccess() = default;

    // The durable form of a folder the user picked. Throws AutomaticBackupError::folder.
    virtual QByteArray makeBookmark(const QString &folder) = 0;
    // Throws AutomaticBackupError::folder when the bytes are no bookmark.
    virtual Resolved resolve(const QByteArray &bookmark) = 0;
    // Whether backups may be written there now.
    virtual bool startAccess(const BackupLocation &location) = 0;
    virtual void stopAccess(const BackupLocation &location) = 0;
};

} // namespace zorvik
