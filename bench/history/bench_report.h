#pragma once

#include "bench_mode.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace zorvik::bench {

// Runs `body` 20 times (once in the small run) and prints the median and the worst time
// beside the target.
template <typename Body>
void report(const char *label, Body body, const char *target = "none set")
{
    std::vector<double> ms;
    for (int run = 0, runs = rounds(20); run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        body();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %7.2f ms   max %7.2f ms   target %s\n", label, ms[ms.size() / 2], ms.back(), target);
}

} // namespace zorvik::bench
