#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace zorvik::bench {

// Runs `body` 20 times and prints the median and the worst time.
template <typename Body>
void report(const char *label, Body body)
{
    std::vector<double> ms;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer timer;
        timer.start();
        body();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %7.2f ms   max %7.2f ms\n", label, ms[ms.size() / 2], ms.back());
}

} // namespace zorvik::bench
