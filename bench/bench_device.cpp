/*
 * Sets up one simulated device and the PC side of the device link on loopback for the link
 * benchmarks. benchLoopbackSettings picks the ports, and startBenchDevice starts a simulator
 * serving the device on those ports. BenchLink::start creates the simulator first, then hands the
 * same settings to the transport and initialises the link on 127.0.0.1. Any failure skips the
 * benchmark with a reason.
 */
#include "bench_device.h"

#include <vector>

#include "devicelink.h"
#include "diagnostics.h"
#include "free_port.h"
#include "transport_config.h"

namespace kweave::bench {

kweave::NetworkSettings benchLoopbackSettings() {
    kweave::NetworkSettings settings;
    settings.localIp = kweave::Ipv4{127, 0, 0, 1};
    // TCP and UDP share one port number on each side, and the device pair is chosen to differ from
    // the PC's so the two sides do not collide on loopback.
    settings.pcTcpPort = settings.pcUdpPort = kweave::sim::freePortPair();
    settings.deviceTcpPort = settings.deviceUdpPort = kweave::sim::freePortPairOtherThan(settings.pcTcpPort);
    settings.broadcast = kweave::Ipv4{127, 0, 0, 1};
    return settings;
}

std::unique_ptr<kweave::sim::Simulator> startBenchDevice(const kweave::NetworkSettings& settings, std::string& error) {
    kweave::sim::SimDevice device;
    device.kind = 1;
    device.name = "Bench Tx";
    device.ip = kBenchDevice;
    device.netmask = {255, 0, 0, 0};
    device.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
    kweave::sim::SimOptions options;
    options.udpListenAddress = {127, 0, 0, 1};
    options.deviceTcpPort = settings.deviceTcpPort;
    options.deviceUdpPort = settings.deviceUdpPort;
    options.recordRequests = false;
    auto simulator = std::make_unique<kweave::sim::Simulator>(options, std::vector{device});
    // On failure the simulator is destroyed here and error keeps the reason.
    if (!simulator->start(&error)) return nullptr;
    return simulator;
}

bool BenchLink::start(benchmark::State& state) {
    kweave::setDiagnosticsOff();
    const kweave::NetworkSettings settings = benchLoopbackSettings();
    std::string error;
    simulator_ = startBenchDevice(settings, error);
    if (!simulator_) {
        state.SkipWithError(("simulator: " + error).c_str());
        return false;
    }
    // The transport gets the settings before the link is initialised, so the init below sees the
    // ports chosen above.
    kweave::setTransportSettings(settings);
    const uint8_t pc[4] = {127, 0, 0, 1};
    // Set before the init call, so the destructor deinitialises the link even when init returns
    // nonzero.
    linkStarted_ = true;
    if (IptvNetInitWithIp(pc) != 0) {
        state.SkipWithError("the PC ports could not be bound");
        return false;
    }
    IptvInitReplyParsers(2000);
    return true;
}

// simulator_ is destroyed after this body runs, so the link is deinitialised while the simulator
// is still up.
BenchLink::~BenchLink() {
    if (linkStarted_) IptvNetDeinit();
}

}  // namespace kweave::bench
