// Runs the benchmarks, then prints the figures worth tracking from the same
// run: how much slower a real by-IP exchange is than the bare socket round
// trip (medians), and the reply parser's throughput.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "median_reporter.h"

namespace {

using kweave::bench::MedianReporter;
using kweave::bench::runReportingMedians;

void printSummary(const MedianReporter& reporter) {
    const double* raw = reporter.realTime("BM_RawRoundTrip");
    const double* exchange = reporter.realTime("BM_ExchangeByIp");
    if (raw != nullptr && exchange != nullptr && *raw > 0) {
        std::printf("exchange/raw median ratio: %.2f\n", *exchange / *raw);
    }
    const double* rawCpu = reporter.counter("BM_RawRoundTrip", "cpu_all_us");
    const double* exchangeCpu = reporter.counter("BM_ExchangeByIp", "cpu_all_us");
    if (rawCpu != nullptr && exchangeCpu != nullptr && *rawCpu > 0) {
        std::printf("CPU of all threads per round trip: exchange %.1f us, raw %.1f us, ratio %.2f\n", *exchangeCpu,
                    *rawCpu, *exchangeCpu / *rawCpu);
    }
    if (const double* bytes = reporter.counter("BM_ReplyParserThroughput", "bytes_per_second")) {
        std::printf("reply parser median throughput: %.1f MB/s\n", *bytes / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The repetitions of the raw round trip and of the exchange take turns in
    // a shuffled order, so a build that starts on the shared machine halfway
    // through weighs on both. A later flag on the command line overrides it.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    MedianReporter reporter;
    if (!runReportingMedians(static_cast<int>(args.size()), args.data(), reporter)) return 1;
    printSummary(reporter);
    return 0;
}
