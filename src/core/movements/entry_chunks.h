#pragma once

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace zorvik::entryChunks {

// Large enough that handing a chunk to a thread costs little beside its work, and that
// a chunk's own caches pay off.
constexpr size_t entriesPerChunk = 1024;

// The chunks' own threads. On the global pool a million entries would hold every thread
// until the last chunk, and Qt's painting waits there for its image conversions: the
// window would stall for as long as a filter runs. One core is left to the window.
inline QThreadPool *pool()
{
    static QThreadPool own;
    static const bool once = [] {
        own.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return true;
    }();
    (void)once;
    return &own;
}

// `work(begin, end)` for consecutive ranges of [0, count), on the chunks' pool and the
// calling thread, which takes chunks too: a worker of the same pool never waits idle.
// The results come in the order of the ranges.
template <typename Result, typename Work>
std::vector<Result> mapped(size_t count, const Work &work)
{
    struct Chunk {
        size_t begin;
        size_t end;
        Result result;
    };
    std::vector<Chunk> chunks;
    chunks.reserve(count / entriesPerChunk + 1);
    for (size_t begin = 0; begin < count; begin += entriesPerChunk)
        chunks.push_back(Chunk{begin, std::min(count, begin + entriesPerChunk), Result()});
    const auto run = [&work](Chunk &chunk) { chunk.result = work(chunk.begin, chunk.end); };
    if (chunks.size() > 1)
        QtConcurrent::blockingMap(pool(), chunks, run);
    else
        std::for_each(chunks.begin(), chunks.end(), run);
    std::vector<Result> results;
    results.reserve(chunks.size());
    for (Chunk &chunk : chunks)
        results.push_back(std::move(chunk.result));
    return results;
}

// The same for work that leaves its results in place.
template <typename Work>
void each(size_t count, const Work &work)
{
    mapped<bool>(count, [&work](size_t begin, size_t end) {
        work(begin, end);
        return true;
    });
}

} // namespace zorvik::entryChunks
