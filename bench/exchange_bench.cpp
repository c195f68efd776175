// Runs the benchmarks, then prints the figures worth tracking from the same
// run: how much slower a real by-IP exchange is than the bare socket round
// trip (medians), and the reply parser's throughput.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Passes everything to the console and keeps the medians.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            realTime_[run.run_name.function_name] = run.GetAdjustedRealTime();
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) bytesPerSecond_[run.run_name.function_name] = bytes->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const double* realTime(const std::string& name) const { return find(realTime_, name); }
    const double* bytesPerSecond(const std::string& name) const { return find(bytesPerSecond_, name); }

private:
    static const double* find(const std::map<std::string, double>& values, const std::string& name) {
        const auto it = values.find(name);
        return it != values.end() ? &it->second : nullptr;
    }

    std::map<std::string, double> realTime_;
    std::map<std::string, double> bytesPerSecond_;
};

void printSummary(const MedianReporter& reporter) {
    const double* raw = reporter.realTime("BM_RawRoundTrip");
    const double* exchange = reporter.realTime("BM_ExchangeByIp");
    if (raw != nullptr && exchange != nullptr && *raw > 0) {
        std::printf("exchange/raw median ratio: %.2f\n", *exchange / *raw);
    }
    if (const double* bytes = reporter.bytesPerSecond("BM_ReplyParserThroughput")) {
        std::printf("reply parser median throughput: %.1f MB/s\n", *bytes / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter);
    return 0;
}
