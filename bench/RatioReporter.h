#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Console output as usual, plus each run's time kept by name so that main() can print the
// ratios of the figures measured in this one process.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred)
                timesNs[run.benchmark_name()] = run.GetAdjustedRealTime();

        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    double timeOf (const std::string& name) const
    {
        const auto found = timesNs.find (name);
        return found != timesNs.end() ? found->second : 0.0;
    }

private:
    std::map<std::string, double> timesNs;
};
