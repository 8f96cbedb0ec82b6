#pragma once
// Timing for benchmarks that take their sides in turn, round after round, and compare the
// medians: a moment of another program's load then falls on one round of each side at most,
// instead of on the whole of one side.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Wall and CPU seconds of one run.
struct Timing {
    double wall = 0, cpu = 0;
};

inline double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

template <class Work> Timing Timed(Work&& work) {
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ProcessCpuSeconds() - cpu};
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace bench
