#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zorvik {

// Every change frees whole-history lists on workers, and the pieces left free in the
// workers' heap arenas stay resident: the process grows by about half over a hundred edits
// although what it holds does not. Once the history has been quiet for `quiet`, the free
// pages are handed back on a worker (a few ms at 100 000 movements). Main thread only.
class FreeMemoryReturn : public QObject {
    Q_OBJECT

public:
    using Trim = std::function<void()>;
    static constexpr int quietMilliseconds = 2000;

    // `trim` hands free memory back (glibc's malloc_trim; nothing elsewhere), run on a worker.
    explicit FreeMemoryReturn(int quiet = quietMilliseconds, Trim trim = {}, QObject *parent = nullptr);

    // Something large was freed or will be soon: trim once things are quiet again.
    void soon();
    bool isWaiting() const { return m_quiet.isActive(); }

    static void trimNow();

private:
    QTimer m_quiet;
    Trim m_trim;
};

} // namespace zorvik
