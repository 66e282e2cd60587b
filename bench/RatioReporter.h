// Runs the registered benchmarks and prints chosen pairs as ratios of their
// times, measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }

    // Prints "label: measured / reference = ratio (limit)" and returns whether
    // the ratio is within the limit.
    bool PrintRatio(const std::string& label, const std::string& measured, const std::string& reference,
                    double limit) const
    {
        const double a = Time(measured), b = Time(reference);
        const double ratio = b > 0 ? a / b : 0;
        std::printf("%-48s %8.3f  (limit %.2f) %s\n", label.c_str(), ratio, limit, ratio <= limit ? "ok" : "OVER");
        return ratio <= limit;
    }

private:
    std::map<std::string, double> m_times;
};

// main() body shared by the benchmark programs: runs everything, then prints ratios.
#define DALTO_BENCHMARK_MAIN_WITH_RATIOS(printRatios)                                                  \
    int main(int argc, char** argv)                                                                    \
    {                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                            \
        RatioReporter reporter;                                                                        \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                  \
        std::printf("\nRatios measured in this run:\n");                                               \
        const bool ok = printRatios(reporter);                                                         \
        return ok ? 0 : 1;                                                                             \
    }
