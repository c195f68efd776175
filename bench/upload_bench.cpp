// Firmware upload throughput: a 16 MiB image to a simulated transmitter on
// loopback through the device link, against the raw baseline (raw_upload.cpp)
// measured in the same run. Prints the medians and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devicelink.h"
#include "diagnostics.h"
#include "bench_device.h"
#include "network_settings.h"
#include "simulator.h"
#include "transport_config.h"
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
    kweave::setDiagnosticsOff();
    const std::vector<uint8_t> image = uploadImage();
    const kweave::NetworkSettings settings = benchLoopbackSettings();
    std::string error;
    const auto simulator = startBenchDevice(settings, error);
    if (!simulator) {
        state.SkipWithError(("simulator: " + error).c_str());
        return;
    }
    kweave::setTransportSettings(settings);
    const uint8_t pc[4] = {127, 0, 0, 1};
    if (IptvNetInitWithIp(pc) != 0) {
        state.SkipWithError("the PC ports could not be bound");
        IptvNetDeinit();
        return;
    }
    IptvInitReplyParsers(2000);
    for (auto _ : state) {
        UploadProgress progress;
        const int result =
            IptvTxUploadFirmware(kBenchDevice.data(), FirmwareTx, image.data(), kUploadImageSize, 0, &progress);
        if (result != 0 || progress.uploadStatus.load() != UploadSucceeded) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUploadImageSize);
    IptvNetDeinit();
}

// Passes everything to the console and keeps the medians.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double* median(const std::string& name) const {
        const auto it = medians_.find(name);
        return it != medians_.end() ? &it->second : nullptr;
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

BENCHMARK(BM_UploadFirmware)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kUploadRepetitions)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double* link = reporter.median("BM_UploadFirmware");
    const double* raw = reporter.median("BM_RawUpload");
    if (link != nullptr && raw != nullptr && *raw > 0) {
        const double mib = static_cast<double>(kUploadImageSize) / (1 << 20);
        std::printf("16 MiB upload median: device link %.0f ms (%.1f MiB/s), raw %.0f ms (%.1f MiB/s), ratio %.2f\n",
                    *link, mib * 1000 / *link, *raw, mib * 1000 / *raw, *link / *raw);
    }
    return 0;
}
