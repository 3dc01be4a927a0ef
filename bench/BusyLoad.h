#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <sched.h>

// A fixed load beside the program: two threads per core it may use, each spinning,
// from its making to its end.
class BusyLoad
{
public:
    BusyLoad()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int cores
            = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
        for (int i = 0; i < 2 * std::max(cores, 1); ++i) {
            m_threads.emplace_back([this] {
                unsigned long spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    benchmark::DoNotOptimize(++spins);
            });
        }
    }
    ~BusyLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    BusyLoad(const BusyLoad &) = delete;
    BusyLoad &operator=(const BusyLoad &) = delete;
    int threads() const { return int(m_threads.size()); }

private:
    std::atomic_bool m_stop = false;
    std::vector<std::thread> m_threads;
};
