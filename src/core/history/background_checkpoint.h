#pragma once

#include <QString>
#include <memory>

struct sqlite3;

namespace zorvik {

// Copies the write-ahead log back into the database file on a worker, on a connection of
// its own. SQLite would do it inside the commit that fills the log, on the writing thread:
// after a large change that held the window for tens of milliseconds.
class BackgroundCheckpoint {
public:
    // Takes over the log of `connection`, a file in WAL mode that outlives this object.
    BackgroundCheckpoint(sqlite3 *connection, QString filePath);
    // A copy not yet started is dropped (the connection's own close copies what is left);
    // a running one is waited for, so the file is never copied into once it is closed.
    ~BackgroundCheckpoint();
    BackgroundCheckpoint(const BackgroundCheckpoint &) = delete;
    BackgroundCheckpoint &operator=(const BackgroundCheckpoint &) = delete;

    // SQLite's own threshold for copying the log, in pages.
    static constexpr int logPages = 1000;

private:
    struct Shared;
    static int committed(void *self, sqlite3 *connection, const char *database, int pages);
    static void copy(const std::shared_ptr<Shared> &shared);

    sqlite3 *m_connection;
    std::shared_ptr<Shared> m_shared;
};

} // namespace zorvik
