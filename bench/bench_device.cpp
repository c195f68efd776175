#include "bench_device.h"

#include <vector>

#include "free_port.h"

namespace kweave::bench {

kweave::NetworkSettings benchLoopbackSettings() {
    kweave::NetworkSettings settings;
    settings.localIp = kweave::Ipv4{127, 0, 0, 1};
    settings.pcTcpPort = settings.pcUdpPort = kweave::sim::freePortPair();
    do {
        settings.deviceTcpPort = settings.deviceUdpPort = kweave::sim::freePortPair();
    } while (settings.deviceTcpPort == settings.pcTcpPort);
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
    auto simulator = std::make_unique<kweave::sim::Simulator>(options, std::vector{device});
    if (!simulator->start(&error)) return nullptr;
    return simulator;
}

}  // namespace kweave::bench
