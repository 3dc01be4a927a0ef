#pragma once

#include <dirent.h>
#include <pthread.h>
#include <sched.h>

#include <cstdlib>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// A busy machine made by the test itself: the whole test process (every thread it
// has, and those started later, which inherit it) is kept to a few cores, and one
// thread per core spins on each of them at the same priority until the load goes.
class BusyLoad
{
public:
    explicit BusyLoad(int cores = 2)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        cpu_set_t kept;
        CPU_ZERO(&kept);
        std::vector<int> cpus;
        for (int cpu = 0; cpu < CPU_SETSIZE && int(cpus.size()) < cores; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &kept);
                cpus.push_back(cpu);
            }
        }
        m_allowed = allowed;
        m_pinned = setProcessAffinity(kept);
        for (const int cpu : cpus) {
            m_spinners.emplace_back([this, cpu] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                pthread_setaffinity_np(pthread_self(), sizeof one, &one);
                while (!m_stop.load(std::memory_order_relaxed)) { }
            });
        }
    }
    ~BusyLoad()
    {
        m_stop = true;
        for (std::thread &spinner : m_spinners)
            spinner.join();
        if (m_pinned)
            setProcessAffinity(m_allowed);
    }
    BusyLoad(const BusyLoad &) = delete;
    BusyLoad &operator=(const BusyLoad &) = delete;

    int spinners() const { return int(m_spinners.size()); }

private:
    static bool setProcessAffinity(const cpu_set_t &cpus)
    {
        DIR *tasks = opendir("/proc/self/task");
        if (!tasks)
            return false;
        bool all = true;
        while (const dirent *task = readdir(tasks)) {
            const int tid = std::atoi(task->d_name);
            if (tid > 0)
                all = sched_setaffinity(tid, sizeof cpus, &cpus) == 0 && all;
        }
        closedir(tasks);
        return all;
    }

    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_spinners;
    cpu_set_t m_allowed {};
    bool m_pinned = false;
};
