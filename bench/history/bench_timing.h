#pragma once

#include "bench_mode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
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
    rounds = bench::rounds(rounds);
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

// A thread that only sleeps 1 ms at a time: its longest wait between wake-ups is how long
// the machine itself held every thread (as a virtual machine's host does under memory
// pressure), which no code of ours can shorten. Printed next to the main thread's figures.
class MachinePauses {
public:
    MachinePauses() = default;
    MachinePauses(const MachinePauses &) = delete;
    MachinePauses &operator=(const MachinePauses &) = delete;
    ~MachinePauses()
    {
        m_stop = true;
        m_thread.join();
    }

    // The longest pause since the last call, in milliseconds.
    double take() { return double(m_longest.exchange(0)) / 1e3; }

private:
    void run()
    {
        using namespace std::chrono;
        auto last = steady_clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(milliseconds(1));
            const auto now = steady_clock::now();
            const long long gap = duration_cast<microseconds>(now - last).count();
            long long seen = m_longest.load();
            while (gap > seen && !m_longest.compare_exchange_weak(seen, gap)) {
            }
            last = now;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_longest{0};
    std::thread m_thread{[this] { run(); }};
};

// The main thread's longest pause while it runs: a 1 ms timer on that thread, the gap
// between its ticks, counted from start() so that work done right after start() (before
// the first tick) is seen too, and up to stop().
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_last.start();
        m_timer.start();
    }
    // The longest pause since start().
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void tick()
    {
        m_longest = std::max(m_longest, double(m_last.nsecsElapsed()) / 1e6);
        m_last.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_last;
    double m_longest = 0;
};

} // namespace zorvik::bench
