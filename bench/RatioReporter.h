#pragma once
// Google Benchmark's console table, keeping the mean wall and CPU time per iteration of every
// run so that a benchmark program can print its peer ratios from the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
                m_cpu[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first run whose name starts with `prefix`; 0 when none ran.
    static double Of(const std::map<std::string, double>& times, const std::string& prefix) {
        for (const auto& [name, seconds] : times)
            if (name.rfind(prefix, 0) == 0) return seconds;
        return 0;
    }
    std::map<std::string, double> m_seconds, m_cpu;
};

} // namespace bench
