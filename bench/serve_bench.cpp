// kweave serve measured against the simulator on loopback:
//   - a route through the API (HTTP, set, read-back, events) against the
//     same change made by `kweave set-by-mac` and by the core's route call;
//   - the time until 100 event listeners have all seen a route;
//   - the service's resident memory after 100 and after 10,000 requests.
// Figures are for reading side by side, never asserted.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "by_mac_command.h"
#include "cli_options.h"
#include "device_session.h"
#include "fleet_scan.h"
#include "free_port.h"
#include "route.h"
#include "service.h"
#include "start_on_free_ports.h"

namespace {

using namespace kweave;

// Two transmitters and one receiver; the routes alternate between them.
std::vector<sim::SimDevice> fleet() {
    std::vector<sim::SimDevice> devices;
    for (uint8_t i = 0; i < 3; ++i) {
        sim::SimDevice d;
        d.kind = i < 2 ? 1 : 0;
        d.name = i < 2 ? "Tx " + std::to_string(i) : "Rx";
        d.ip = {127, 0, 0, static_cast<uint8_t>(2 + i)};
        d.netmask = {255, 0, 0, 0};
        d.mac = {0x02, 0xBE, 0, 0, d.kind, static_cast<uint8_t>(2 + i)};
        d.groupId = static_cast<uint16_t>(10 + i);
        devices.push_back(d);
    }
    return devices;
}

// The simulator and the override variables that point everything at it.
struct Lan {
    std::unique_ptr<sim::Simulator> sim;
    bool start(benchmark::State& state) {
        uint16_t pc = 0, device = 0;
        std::string error;
        sim = sim::startOnFreePorts(
            fleet(),
            [&](sim::SimOptions& options) {
                pc = sim::freePortPair();
                device = sim::freePortPairOtherThan(pc);
                options.udpListenAddress = {127, 0, 0, 1};
                options.deviceTcpPort = device;
                options.deviceUdpPort = device;
            },
            error);
        if (!sim) {
            state.SkipWithError(error.c_str());
            return false;
        }
        // A device's answer takes as long as the benchmark's argument says.
        if (state.range(0) > 0)
            for (int i = 0; i < 3; ++i) sim->setLatency(i, {static_cast<int>(state.range(0)), 0});
        const auto pair = [](uint16_t p) { return std::to_string(p) + "," + std::to_string(p); };
        setenv("KWEAVE_LOCAL_IP", "127.0.0.1", 1);
        setenv("KWEAVE_PC_PORTS", pair(pc).c_str(), 1);
        setenv("KWEAVE_DEVICE_PORTS", pair(device).c_str(), 1);
        setenv("KWEAVE_BROADCAST", "127.0.0.1", 1);
        return true;
    }
};

struct Served {
    Lan lan;
    std::unique_ptr<serve::Service> service;
    std::string token;
    std::string folder;
    std::FILE* audit = nullptr;

    bool start(benchmark::State& state) {
        if (!lan.start(state)) return false;
        folder = (std::filesystem::temp_directory_path() / ("kweave-serve-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        audit = std::fopen("/dev/null", "w");
        serve::ServeOptions options;
        options.port = 0;
        options.tokenFile = folder + "/token";
        options.modeFile = folder + "/modes.xml";
        options.scanSeconds = 1;
        options.rescanSeconds = 3600;
        service = std::make_unique<serve::Service>(options, audit, stderr);
        std::string error;
        if (!service->start(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        std::ifstream(options.tokenFile) >> token;
        httplib::Client http("127.0.0.1", service->port());
        for (int i = 0; i < 100; ++i) {
            if (auto res = http.Get("/api/devices"); res && res->status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        state.SkipWithError("the first scan did not finish");
        return false;
    }
    ~Served() {
        if (service) service->stop();
        if (audit) std::fclose(audit);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    httplib::Headers auth() const { return {{"Authorization", "Bearer " + token}}; }
};

std::string routeBody(int64_t i) { return std::string(R"({"rx":"Rx","tx":"Tx )") + (i % 2 ? "1" : "0") + "\"}"; }

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The command as a person or script runs it: a new kweave process each time.
void BM_SetByMacProcess(benchmark::State& state) {
    Lan lan;
    if (!lan.start(state)) return;
    int64_t i = 0;
    for (auto _ : state) {
        const std::string command = std::string(KWEAVE_BINARY) + " set-by-mac 02BE00000004 group " +
                                    std::to_string(10 + i++ % 2) + " > /dev/null";
        if (std::system(command.c_str()) != 0) state.SkipWithError("kweave set-by-mac failed");
    }
}

// The baseline: what `kweave set-by-mac 02BE00000004 group N` does, in
// process (its device link opened and closed as in every run of the command).
void BM_SetByMacCommand(benchmark::State& state) {
    Lan lan;
    if (!lan.start(state)) return;
    std::FILE* sink = std::fopen("/dev/null", "w");
    cli::ByMacOptions options;
    options.mac = {0x02, 0xBE, 0, 0, 0, 4};
    options.field = core::MacField::Group;
    int64_t i = 0;
    for (auto _ : state) {
        options.number = 10 + static_cast<int>(i++ % 2);
        if (cli::runSetByMac(options, sink, sink) != 0) state.SkipWithError("set-by-mac failed");
    }
    std::fclose(sink);
}

// The core's route (set and read-back by MAC) with the link kept open: the
// work a route request does apart from HTTP.
void BM_RouteCore(benchmark::State& state) {
    Lan lan;
    if (!lan.start(state)) return;
    fleet::DeviceSession session;
    if (session.open(false, stderr) != 0) return state.SkipWithError("no device link");
    const std::vector<DeviceEntry> devices = fleet::scanFleet(1);
    const auto rx = core::findDevice(devices, "Rx", DeviceKindRx);
    const auto tx0 = core::findDevice(devices, "Tx 0", DeviceKindTx);
    const auto tx1 = core::findDevice(devices, "Tx 1", DeviceKindTx);
    if (rx.lookup != core::Lookup::Found || tx0.lookup != core::Lookup::Found) return state.SkipWithError("scan");
    int64_t i = 0;
    for (auto _ : state)
        if (!core::routeReceiver(rx.device, i++ % 2 ? tx1.device : tx0.device).took()) state.SkipWithError("no take");
}

// Second argument 0: a new connection per request, as curl or most control
// systems make them; 1: one kept-alive connection.
void BM_RouteThroughApi(benchmark::State& state) {
    Served served;
    if (!served.start(state)) return;
    httplib::Client http("127.0.0.1", served.service->port());
    http.set_tcp_nodelay(true);
    http.set_keep_alive(state.range(1) == 1);
    int64_t i = 0;
    for (auto _ : state) {
        const auto res = http.Post("/api/route", served.auth(), routeBody(i++), "application/json");
        if (!res || res->status != 200) state.SkipWithError("route failed");
    }
}

// From the POST until the last of 100 listeners has the route-applied event.
void BM_HundredListenersSeeARoute(benchmark::State& state) {
    constexpr int kListeners = 100;
    Served served;
    if (!served.start(state)) return;
    std::atomic<int> ready{0}, seen{0};
    std::atomic<bool> done{false};
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<std::thread> listeners;
    for (int l = 0; l < kListeners; ++l) {
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", served.service->port()));
        listeners.emplace_back([&, client = clients.back().get()] {
            client->Get("/api/events", [&](const char* data, size_t size) {
                const std::string_view text(data, size);
                if (text.find("event: hello") != std::string_view::npos) ++ready;
                for (size_t at = text.find("event: route-applied"); at != std::string_view::npos;
                     at = text.find("event: route-applied", at + 1))
                    ++seen;
                return !done;
            });
        });
    }
    while (ready < kListeners) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    httplib::Client http("127.0.0.1", served.service->port());
    int64_t i = 0;
    for (auto _ : state) {
        const int before = seen;
        if (auto res = http.Post("/api/route", served.auth(), routeBody(i++), "application/json"); !res) break;
        while (seen < before + kListeners) std::this_thread::yield();
    }
    state.counters["listeners"] = kListeners;
    done = true;
    served.service->stop();  // ends every stream
    for (auto& client : clients) client->stop();
    for (std::thread& t : listeners) t.join();
}

// Resident memory of the process (service and client) after 100 requests
// and after 10,000 more: GETs of the device list with a route every tenth.
void BM_MemoryAfterManyRequests(benchmark::State& state) {
    Served served;
    if (!served.start(state)) return;
    httplib::Client http("127.0.0.1", served.service->port());
    const auto requests = [&](int count) {
        for (int i = 0; i < count; ++i) {
            if (i % 10 == 0) http.Post("/api/route", served.auth(), routeBody(i / 10), "application/json");
            else http.Get("/api/devices");
        }
    };
    for (auto _ : state) {
        requests(100);
        const long after100 = residentKiB();
        requests(10000);
        const long after10100 = residentKiB();
        state.counters["rss_kib_after_100"] = static_cast<double>(after100);
        state.counters["rss_kib_after_10100"] = static_cast<double>(after10100);
        state.counters["rss_growth_ratio"] = static_cast<double>(after10100) / static_cast<double>(after100);
    }
}

// The first argument is the devices' answer latency in ms: 0 shows the
// service's own cost, 5 is closer to a real device.
BENCHMARK(BM_SetByMacProcess)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SetByMacCommand)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RouteCore)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RouteThroughApi)->ArgsProduct({{0, 5}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HundredListenersSeeARoute)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MemoryAfterManyRequests)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
