#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Console output as usual, plus each run's time kept by name so that main() can print the
// ratios of the figures measured in this one process. With repetitions (best interleaved:
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true) the k-th run of one
// benchmark is set against the k-th run of its baseline, and the median of those ratios is given
// with the lowest and highest: on a shared machine a core can run a third slower for a while.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.error_occurred)
                continue;

            if (run.run_type == Run::RT_Iteration)
            {
                timesNs[run.run_name.str()].push_back (run.GetAdjustedRealTime());

                for (const auto& [name, counter] : run.counters)
                    counterValues[run.run_name.str() + "/" + name].push_back (counter.value);
            }
            else if (run.aggregate_name == "median") // what is left with --benchmark_report_aggregates_only
                mediansNs[run.run_name.str()] = run.GetAdjustedRealTime();
        }

        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    struct Ratio
    {
        double median = 0.0, lowest = 0.0, highest = 0.0;
        int runs = 0;
    };

    // No runs when either benchmark was left out or failed.
    Ratio ratioOf (const std::string& measured, const std::string& baseline) const
    {
        const auto a = timesNs.find (measured);
        const auto b = timesNs.find (baseline);
        if (a == timesNs.end() || b == timesNs.end())
        {
            const auto am = mediansNs.find (measured);
            const auto bm = mediansNs.find (baseline);
            if (am == mediansNs.end() || bm == mediansNs.end() || bm->second <= 0.0)
                return {};

            const auto ratio = am->second / bm->second;
            return { ratio, ratio, ratio, 1 };
        }

        std::vector<double> ratios;
        for (size_t i = 0; i < std::min (a->second.size(), b->second.size()); ++i)
            if (b->second[i] > 0.0)
                ratios.push_back (a->second[i] / b->second[i]);

        return medianOf (std::move (ratios));
    }

    // The median over the runs of a benchmark's counter; no runs when it reported none.
    Ratio counterOf (const std::string& measured, const std::string& counter) const
    {
        const auto found = counterValues.find (measured + "/" + counter);

        return found == counterValues.end() ? Ratio{} : medianOf (found->second);
    }

private:
    static Ratio medianOf (std::vector<double> values)
    {
        if (values.empty())
            return {};

        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        const auto median = values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
        return { median, values.front(), values.back(), (int) values.size() };
    }

    std::map<std::string, std::vector<double>> timesNs;
    std::map<std::string, std::vector<double>> counterValues; // by benchmark, then "/" and the counter's name
    std::map<std::string, double> mediansNs;
};
