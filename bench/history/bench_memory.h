#pragma once

#include <QFile>
#include <QList>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace zorvik::bench {

// The process as the system sees it: resident set, and the heap malloc holds for live
// blocks (arenas and its own mappings), in bytes.
struct ProcessMemory {
    double resident = 0;
    double heapInUse = 0;
};

inline ProcessMemory processMemory()
{
    ProcessMemory memory;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            memory.resident = double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE));
    }
    const struct mallinfo2 heap = mallinfo2();
    memory.heapInUse = double(heap.uordblks) + double(heap.hblkhd);
    return memory;
}

// One line: both figures in MB, and per movement above `base` (the process before the
// history was read) when there are movements.
inline void printMemory(const char *label, ProcessMemory now, ProcessMemory base, double movements,
                        const char *target)
{
    std::printf("%-48s RSS %8.1f MB  heap %8.1f MB", label, now.resident / 1e6, now.heapInUse / 1e6);
    if (movements > 0)
        std::printf("  (%6.0f / %6.0f bytes a movement above the empty application)",
                    (now.resident - base.resident) / movements, (now.heapInUse - base.heapInUse) / movements);
    std::printf("  target %s\n", target);
}

} // namespace zorvik::bench
