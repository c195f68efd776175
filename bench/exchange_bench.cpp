// Runs the benchmarks, then prints the figures worth tracking from the same
// run: how much slower a real by-IP exchange is than the bare socket round
// trip (medians), and the reply parser's throughput.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "median_reporter.h"

namespace {

using kweave::bench::MedianReporter;

void printSummary(const MedianReporter& reporter) {
    const double* raw = reporter.realTime("BM_RawRoundTrip");
    const double* exchange = reporter.realTime("BM_ExchangeByIp");
    if (raw != nullptr && exchange != nullptr && *raw > 0) {
        std::printf("exchange/raw median ratio: %.2f\n", *exchange / *raw);
    }
    if (const double* bytes = reporter.counter("BM_ReplyParserThroughput", "bytes_per_second")) {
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
