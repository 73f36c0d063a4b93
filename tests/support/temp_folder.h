#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace zorvik {

// The scratch folder of a test (mode 0700), removed with the fixture; tests never write
// anywhere else.
class TempFolder {
public:
    QString path() const { return m_dir.path(); }
    // A path inside the folder; nothing is created.
    QString at(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

// The permission bits of `path` as stored, or -1 when there is nothing there.
inline int fileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Writes a file the plain way, as something other than the code under test would.
inline bool writePlainFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace zorvik
