#pragma once

#include "platform/heap_tuning.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace zorvik::bench {

// The small run the tests make of every benchmark (--smoke): at most a thousand movements,
// one round, no target checked. It only shows that the benchmark still runs to its end.
inline bool &smokeRun()
{
    static bool smoke = false;
    return smoke;
}

inline bool smoke()
{
    return smokeRun();
}

// Takes --smoke out of the arguments, before QApplication or the benchmark's own arguments
// read them. First of all the process starts again with large pages, as the application
// does, with the arguments it was given.
inline void readMode(int &argc, char **argv)
{
    restartWithLargePages(argv);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smokeRun() = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

// How many movements (or other items) to make: `full`, or at most a thousand in the small run.
inline int sized(int full)
{
    return smoke() ? std::min(full, 1000) : full;
}

// How many rounds to time: `full`, or one in the small run.
inline int rounds(int full)
{
    return smoke() ? 1 : full;
}

// Before the QApplication of a benchmark that paints: the mode from the arguments, the
// offscreen platform unless another is chosen, and large blocks returned to the system as the
// application gives them back.
inline void startPaintingBench(int &argc, char **argv)
{
    readMode(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    returnLargeBlocksToTheSystem();
}

} // namespace zorvik::bench
