// Firmware upload throughput: a 16 MiB image to a simulated transmitter on
// loopback through the device link, against the raw baseline (raw_upload.cpp)
// measured in the same run. Prints the medians and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_device.h"
#include "devicelink.h"
#include "median_reporter.h"
#include "upload_bench.h"

namespace kweave::bench {

std::vector<uint8_t> uploadImage() {
    std::vector<uint8_t> image(kUploadImageSize);
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 131 + (k >> 13));
    return image;
}

}  // namespace kweave::bench

namespace {

using namespace kweave::bench;

// Chunks only: the commit is the device's business and not part of the
// transfer being compared.
void BM_UploadFirmware(benchmark::State& state) {
    const std::vector<uint8_t> image = uploadImage();
    BenchLink link;
    if (!link.start(state)) return;
    for (auto _ : state) {
        UploadProgress progress;
        const int result = IptvTxUploadFirmware(kBenchDevice.data(), FirmwareTx, image.data(), kUploadImageSize, 0,
                                                &progress);
        if (result != 0 || progress.uploadStatus.load() != UploadSucceeded) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUploadImageSize);
}

}  // namespace

BENCHMARK(BM_UploadFirmware)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kUploadRepetitions)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    MedianReporter reporter;
    if (!runReportingMedians(argc, argv, reporter)) return 1;
    const double* link = reporter.realTime("BM_UploadFirmware");
    const double* raw = reporter.realTime("BM_RawUpload");
    if (link != nullptr && raw != nullptr && *raw > 0) {
        const double mib = static_cast<double>(kUploadImageSize) / (1 << 20);
        std::printf("16 MiB upload median: device link %.0f ms (%.1f MiB/s), raw %.0f ms (%.1f MiB/s), ratio %.2f\n",
                    *link, mib * 1000 / *link, *raw, mib * 1000 / *raw, *link / *raw);
    }
    return 0;
}
