#pragma once

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zorvik::bench {

inline double cpuMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Medians of wall-clock and CPU time: on a busy machine the CPU time is the fairer figure.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

template <typename Body>
Timing median(int rounds, Body body)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMilliseconds();
        body();
        cpus.push_back(cpuMilliseconds() - cpuStart);
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

inline void line(const char *label, Timing t, const QString &remark)
{
    std::printf("%-36s %8.2f ms wall %8.2f ms CPU  %s\n", label, t.wall, t.cpu, qPrintable(remark));
}

} // namespace zorvik::bench
