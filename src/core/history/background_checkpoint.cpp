#include "core/history/background_checkpoint.h"

#include "core/kit/worker_pool.h"

#include <QFile>
#include <QMutex>
#include <QWaitCondition>
#include <sqlite3.h>

namespace zorvik {

struct BackgroundCheckpoint::Shared {
    QByteArray path;
    QMutex mutex;
    QWaitCondition idle;
    bool closed = false;
    bool queued = false;
    bool running = false;
};

BackgroundCheckpoint::BackgroundCheckpoint(sqlite3 *connection, QString filePath)
    : m_connection(connection), m_shared(std::make_shared<Shared>())
{
    m_shared->path = QFile::encodeName(filePath);
    // Replaces SQLite's automatic copy, which is itself a hook of this kind.
    sqlite3_wal_hook(m_connection, &BackgroundCheckpoint::committed, this);
}

BackgroundCheckpoint::~BackgroundCheckpoint()
{
    sqlite3_wal_hook(m_connection, nullptr, nullptr);
    QMutexLocker lock(&m_shared->mutex);
    m_shared->closed = true;
    while (m_shared->running)
        m_shared->idle.wait(&m_shared->mutex);
}

int BackgroundCheckpoint::committed(void *self, sqlite3 *, const char *, int pages)
{
    if (pages < logPages)
        return SQLITE_OK;
    const std::shared_ptr<Shared> shared = static_cast<BackgroundCheckpoint *>(self)->m_shared;
    {
        QMutexLocker lock(&shared->mutex);
        // One copy at a time: a later commit asks again if the log is still long.
        if (shared->closed || shared->queued || shared->running)
            return SQLITE_OK;
        shared->queued = true;
    }
    workerPool()->start([shared] { copy(shared); });
    return SQLITE_OK;
}

void BackgroundCheckpoint::copy(const std::shared_ptr<Shared> &shared)
{
    {
        QMutexLocker lock(&shared->mutex);
        shared->queued = false;
        if (shared->closed)
            return;
        shared->running = true;
    }
    sqlite3 *db = nullptr;
    // Never creates the file, nor follows a link put in its place.
    if (sqlite3_open_v2(shared->path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
        == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        // A new connection learns that the file keeps a log from its first read.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        // Passive: copies what no reader still needs and never waits for the writer.
        // What it cannot copy now, a later one does.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(db);
    QMutexLocker lock(&shared->mutex);
    shared->running = false;
    shared->idle.wakeAll();
}

} // namespace zorvik
