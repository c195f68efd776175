// A console reporter that also keeps each benchmark's median (real time and
// bytes per second), so a program can print ratios between benchmarks of
// the same run once they are over.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kweave::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            realTime_[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) counters_[name + ":" + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // name: the function's name, then "/" and the arguments if it has any.
    const double* realTime(const std::string& name) const { return find(realTime_, name); }
    const double* counter(const std::string& name, const std::string& counter) const {
        return find(counters_, name + ":" + counter);
    }

private:
    static const double* find(const std::map<std::string, double>& values, const std::string& key) {
        const auto it = values.find(key);
        return it != values.end() ? &it->second : nullptr;
    }

    std::map<std::string, double> realTime_;
    std::map<std::string, double> counters_;
};

// Runs the benchmarks the command line selects, reporting to reporter; false
// (after saying why) on a flag it does not know.
inline bool runReportingMedians(int argc, char** argv, MedianReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace kweave::bench
