#pragma once

#include "core/backup/backup_destination_access.h"

#include <QList>
#include <stdexcept>

namespace zorvik {

// Plain folders whose bookmark is "folder:" + the path + "#" + a serial number, so a
// renewed bookmark differs from the one before. It can call every bookmark stale, refuse
// access or fail each operation, and counts what it granted and what was given back.
class FakeBackupDestination final : public BackupDestinationAccess {
public:
    bool stale = false;
    bool refuseAccess = false;
    bool failBookmark = false;
    bool failResolve = false;

    int granted = 0;
    int stopped = 0;
    int bookmarksMade = 0;

    static QByteArray bookmarkFor(const QString &folder, int serial)
    {
        return "folder:" + folder.toUtf8() + '#' + QByteArray::number(serial);
    }

    QByteArray makeBookmark(const QString &folder) override
    {
        if (failBookmark)
            throw std::runtime_error("no bookmark");
        return bookmarkFor(folder, ++bookmarksMade);
    }
    Resolved resolve(const QByteArray &bookmark) override
    {
        if (failResolve || !bookmark.startsWith("folder:"))
            throw std::runtime_error("not resolvable");
        const QByteArray path = bookmark.mid(7, bookmark.lastIndexOf('#') - 7);
        return {{QString::fromUtf8(path), {}}, stale};
    }
    bool startAccess(const BackupLocation &) override
    {
        if (refuseAccess)
            return false;
        ++granted;
        return true;
    }
    void stopAccess(const BackupLocation &) override { ++stopped; }

    // Every access granted was given back.
    bool balanced() const { return granted == stopped; }
};

} // namespace zorvik
