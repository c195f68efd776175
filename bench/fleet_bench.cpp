// The fleet commands against simulated fleets on loopback, each figure next
// to the baseline it is judged by, measured in the same run:
// - `kweave upgrade --all-rx` of 16 receivers (1 MiB image, 5 ms answers,
//   3 s flash write) against one receiver's `kweave upgrade IP` plus the scan;
// - `kweave inventory` of 250 devices at 10 ms answers, the part after the
//   scan, against the 1.5 s it should take and against the floor that the
//   exchanges per device set at that many devices at once.
// Everything runs in this process through the command line's own functions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "cli_options.h"
#include "device_session.h"
#include "fleet_lan.h"
#include "fleet_options.h"
#include "fleet_scan.h"
#include "fleet_upgrade_command.h"
#include "inventory_read.h"
#include "median_reporter.h"
#include "parallel_devices.h"
#include "pc_subnet.h"
#include "upgrade_command.h"

namespace {

using namespace kweave::bench;
namespace cli = kweave::cli;
namespace fleet = kweave::fleet;

constexpr int kUpgradeReceivers = 16;
constexpr int kUpgradeLatencyMs = 5;
constexpr double kFlashWriteSeconds = 3;
constexpr size_t kImageBytes = size_t{1} << 20;
constexpr int kInventoryDevices = 250;
constexpr int kInventoryLatencyMs = 10;
constexpr int kScanSeconds = 1;
constexpr double kInventoryGoalSeconds = 1.5;
constexpr double kUpgradeGoalRatio = 1.5;
// By IP: MAC (the address check), versions, link, video lock, HDCP, IP
// configuration, DHCP; each waits for its answer before the next goes out.
constexpr int kInventoryExchangesPerDevice = 7;

const FleetShape kUpgradeFleet{0, kUpgradeReceivers, kUpgradeLatencyMs, kFlashWriteSeconds};
const FleetShape kInventoryFleet{kInventoryDevices / 5, kInventoryDevices - kInventoryDevices / 5, kInventoryLatencyMs,
                                 0};

// The command's output goes nowhere; only its time and exit code count.
struct Sink {
    std::FILE* file = std::fopen("/dev/null", "w");
    ~Sink() {
        if (file != nullptr) std::fclose(file);
    }
};

bool started(benchmark::State& state, const FleetLan& lan) {
    if (lan.error().empty()) return true;
    state.SkipWithError(lan.error().c_str());
    return false;
}

// The scan alone, as every fleet command starts: the session, then both kinds.
void scanFleetOf(benchmark::State& state, const FleetShape& shape) {
    const FleetLan lan(shape);
    if (!started(state, lan)) return;
    Sink sink;
    for (auto _ : state) {
        fleet::DeviceSession session;
        if (session.open(false, sink.file) != 0) {
            state.SkipWithError("the PC ports could not be bound");
            break;
        }
        const size_t found = fleet::scanFleet(kScanSeconds).size();
        state.counters["found"] = static_cast<double>(found);
    }
}

void BM_ScanUpgradeFleet(benchmark::State& state) { scanFleetOf(state, kUpgradeFleet); }
void BM_ScanInventoryFleet(benchmark::State& state) { scanFleetOf(state, kInventoryFleet); }

// kweave upgrade IP FILE --type rx
void BM_UpgradeOneRx(benchmark::State& state) {
    const FleetLan lan(kUpgradeFleet);
    if (!started(state, lan)) return;
    const ImageFile image(kImageBytes);
    Sink sink;
    cli::UpgradeOptions options;
    const auto address = lan.address(0);
    std::copy(address.begin(), address.end(), options.address.begin());
    options.file = image.path();
    options.firmwareType = FirmwareRx;
    for (auto _ : state) {
        if (cli::runUpgrade(options, sink.file, sink.file) != 0) state.SkipWithError("the upgrade failed");
    }
}

// kweave upgrade --all-rx FILE --time 1 --parallel N
void BM_UpgradeAllRx(benchmark::State& state) {
    const FleetLan lan(kUpgradeFleet);
    if (!started(state, lan)) return;
    const ImageFile image(kImageBytes);
    Sink sink;
    cli::FleetUpgradeOptions options;
    options.file = image.path();
    options.firmwareType = FirmwareRx;
    options.fleet.seconds = kScanSeconds;
    options.fleet.parallel = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (cli::runFleetUpgrade(options, sink.file, sink.file) != 0) state.SkipWithError("a receiver failed");
    }
}

// kweave inventory --parallel N, timed from the end of its scan.
void BM_InventoryAfterScan(benchmark::State& state) {
    const FleetLan lan(kInventoryFleet);
    if (!started(state, lan)) return;
    Sink sink;
    const int parallel = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fleet::DeviceSession session;
        if (session.open(false, sink.file) != 0) {
            state.SkipWithError("the PC ports could not be bound");
            break;
        }
        const std::vector<DeviceEntry> devices = fleet::scanFleet(kScanSeconds);
        const fleet::PcSubnet subnet = fleet::currentPcSubnet();
        state.ResumeTiming();
        const auto records = fleet::readEachDevice<fleet::InventoryRecord>(
            devices.size(), parallel, [&](size_t i) { return fleet::readInventory(devices[i], subnet); });
        int complete = 0;
        for (const fleet::InventoryRecord& record : records) complete += record.complete() ? 1 : 0;
        state.counters["devices"] = static_cast<double>(records.size());
        state.counters["complete"] = complete;
    }
}

void printSummary(const MedianReporter& r) {
    const double* scan = r.realTime("BM_ScanUpgradeFleet");
    const double* one = r.realTime("BM_UpgradeOneRx");
    const double* all = r.realTime("BM_UpgradeAllRx/8");
    if (scan != nullptr && one != nullptr && all != nullptr) {
        const double ratio = *all / (*one + *scan);
        std::printf(
            "upgrade --all-rx of %d at --parallel %d: %.2f s; one receiver %.2f s + scan %.2f s; "
            "ratio %.2f (goal %.2f: %s)\n",
            kUpgradeReceivers, 8, *all, *one, *scan, ratio, kUpgradeGoalRatio,
            ratio <= kUpgradeGoalRatio ? "met" : "not met");
    }
    for (const int parallel : {8, 16}) {
        const double* read = r.realTime("BM_InventoryAfterScan/" + std::to_string(parallel));
        if (read == nullptr) continue;
        const double floor = double{kInventoryDevices} * kInventoryExchangesPerDevice * kInventoryLatencyMs / 1000 /
                             parallel;
        std::printf(
            "inventory of %d at --parallel %d: %.2f s after the scan; ratio to the %.1f s goal %.2f (%s); "
            "floor of %d exchanges per device at %d ms: %.2f s\n",
            kInventoryDevices, parallel, *read, kInventoryGoalSeconds, *read / kInventoryGoalSeconds,
            *read <= kInventoryGoalSeconds ? "met" : "not met", kInventoryExchangesPerDevice, kInventoryLatencyMs,
            floor);
    }
    if (const double* scan250 = r.realTime("BM_ScanInventoryFleet")) {
        std::printf("scan of %d devices at %d ms: %.2f s\n", kInventoryDevices, kInventoryLatencyMs, *scan250);
    }
}

}  // namespace

// Seconds-long runs: one iteration each, the median of a few.
#define FLEET_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)

FLEET_BENCHMARK(BM_ScanUpgradeFleet);
FLEET_BENCHMARK(BM_UpgradeOneRx);
FLEET_BENCHMARK(BM_UpgradeAllRx)->Arg(8);
FLEET_BENCHMARK(BM_ScanInventoryFleet);
FLEET_BENCHMARK(BM_InventoryAfterScan)->Arg(8)->Arg(16);

int main(int argc, char** argv) {
    MedianReporter reporter;
    if (!runReportingMedians(argc, argv, reporter)) return 1;
    printSummary(reporter);
    return 0;
}
