#pragma once
// The library's console output, keeping each benchmark's median (or its single run's) real and CPU
// time per iteration in seconds, whatever unit the benchmark is shown in, so that a program can
// print its goals as ratios of two benchmarks of the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace zax::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0.0;
        double cpu = 0.0;
    };

    // Colours only on a terminal, as the library's own reporter does by default.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // "BM_Name", or "BM_Name/8" for an argument, whatever the iterations and repetitions.
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median")
                    m_median[name] = seconds(r);
            } else if (!r.error_occurred) {
                m_single[name] = seconds(r);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // By "BM_Name" or "BM_Name/argument"; zero when the benchmark did not run (or failed).
    Times time(const std::string& name) const
    {
        if (auto it = m_median.find(name); it != m_median.end())
            return it->second;
        if (auto it = m_single.find(name); it != m_single.end())
            return it->second;
        return {};
    }

private:
    static Times seconds(const Run& r)
    {
        const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
        return {r.GetAdjustedRealTime() / unit, r.GetAdjustedCPUTime() / unit};
    }

    std::map<std::string, Times> m_median, m_single;
};

} // namespace zax::bench
