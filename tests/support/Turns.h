// What a peer must not push a process past: the main thread's work in one turn of its loop, and the memory
// that the process takes at its highest. Main thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "tests/support/Wait.h"

namespace test {

/// Of this process: at present, or at its highest since resetHighestResidentBytes().
inline long residentBytes(const std::string& field = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    for (std::string name; status >> name;) {
        long kilobytes = 0;
        if (name == field && status >> kilobytes) {
            return kilobytes * 1024;
        }
    }
    ADD_FAILURE() << "No " << field;
    return 0;
}

inline void resetHighestResidentBytes() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Of all the process's threads, on the cores: what a connection left reading would run up.
inline std::chrono::microseconds processCpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/// The calling thread's own time on a core. A busy machine stretches the time between two turns of the main
/// thread when it runs other work there, but not the work that the thread itself did.
inline std::chrono::nanoseconds threadCpuTime() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

/// The longest stretches of a wait between two looks at its condition, whose own time is left out.
struct LongestTurn {
    /// What the main thread did in one go.
    std::chrono::nanoseconds work{};
    /// What the window's answer waited: a busy machine adds its other work to this, and a main thread that
    /// waits on a lock adds the wait.
    std::chrono::steady_clock::duration wait{};

    void expectWithin(std::chrono::nanoseconds maxWork, std::chrono::steady_clock::duration maxWait) const {
        EXPECT_LE(work, maxWork);
        EXPECT_LE(wait, maxWait);
    }
};

/// As waitUntil(), noting the longest turns in `longest`.
[[nodiscard]] inline bool awaitNoting(LongestTurn& longest, const std::function<bool()>& done,
                                      platform::Duration timeout = patience) {
    using Clock = std::chrono::steady_clock;
    auto lastWork = threadCpuTime();
    auto lastWait = Clock::now();
    return waitUntil(
        [&] {
            longest.work = std::max(longest.work, threadCpuTime() - lastWork);
            longest.wait = std::max(longest.wait, Clock::now() - lastWait);
            const bool isDone = done();
            lastWork = threadCpuTime();
            lastWait = Clock::now();
            return isDone;
        },
        timeout);
}

}  // namespace test
