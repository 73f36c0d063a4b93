#pragma once

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace zorvik {

// The threads every worker run of ours uses. Qt's painting hands large fills and image
// conversions to the global pool in segments and waits for them on the main thread: a
// long figure or pass holding every thread there would stall each paint until it ends.
inline QThreadPool *workerPool()
{
    static QThreadPool own;
    static const bool once = [] {
        own.setMaxThreadCount(QThread::idealThreadCount());
        // Like Qt's own pool, every run ends while the application object still exists:
        // after main() returns, a run would meet a torn-down Qt.
        qAddPostRoutine([] { workerPool()->waitForDone(); });
        return true;
    }();
    (void)once;
    return &own;
}

// Where the last holders of large values are freed: a superseded run's inputs, a replaced
// result. Threads of their own, so that a free never waits behind the figures computing
// on every worker meanwhile, holding a history that the next change would reuse.
inline QThreadPool *releasePool()
{
    static QThreadPool own;
    static const bool once = [] {
        own.setMaxThreadCount(2);
        qAddPostRoutine([] { releasePool()->waitForDone(); });
        return true;
    }();
    (void)once;
    return &own;
}

} // namespace zorvik
