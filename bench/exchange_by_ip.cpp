// One real by-IP exchange per iteration: request 13 to a simulated device on
// 127.0.0.2, reply 14 back over the device's own connection. Compared with
// the raw round trip it shows what the device link adds to the sockets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "devicelink.h"
#include "diagnostics.h"
#include "free_port.h"
#include "loopback_ports.h"
#include "network_settings.h"
#include "simulator.h"
#include "transport_config.h"

namespace {

using namespace kweave::bench;

constexpr int kStatusRequest = 13;
constexpr int kStatusReply = 14;
const kweave::sim::Ipv4 kDevice{127, 0, 0, 2};

// The loopback override with fresh ports: PC on 127.0.0.1, the device on
// 127.0.0.2, broadcasts (none are sent here) to 127.0.0.1.
kweave::NetworkSettings loopbackSettings() {
    kweave::NetworkSettings settings;
    settings.localIp = kweave::Ipv4{127, 0, 0, 1};
    settings.pcTcpPort = settings.pcUdpPort = kweave::sim::freePortPair();
    do {
        settings.deviceTcpPort = settings.deviceUdpPort = kweave::sim::freePortPair();
    } while (settings.deviceTcpPort == settings.pcTcpPort);
    settings.broadcast = kweave::Ipv4{127, 0, 0, 1};
    return settings;
}

std::unique_ptr<kweave::sim::Simulator> startDevice(const kweave::NetworkSettings& settings, std::string& error) {
    kweave::sim::SimDevice device;
    device.kind = 1;
    device.name = "Bench Tx";
    device.ip = kDevice;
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

bool exchangeOnce() {
    const uint8_t payload[1] = {0x00};
    CommandRequest request;
    request.code = kStatusRequest;
    request.payload = payload;
    request.payloadLength = 1;
    CommandReply reply;
    const int result = TxExchangeByIp(kDevice.data(), &request, &reply, kStatusReply);
    ReleaseReplyPayload(&reply);
    return result == 0;
}

void BM_ExchangeByIp(benchmark::State& state) {
    kweave::setDiagnosticsOff();
    const kweave::NetworkSettings settings = loopbackSettings();
    std::string error;
    const auto simulator = startDevice(settings, error);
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
        if (!exchangeOnce()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    IptvNetDeinit();
}

}  // namespace

BENCHMARK(BM_ExchangeByIp)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
