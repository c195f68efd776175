// One real by-IP exchange per iteration: request 13 to a simulated device on
// 127.0.0.2, reply 14 back over the device's own connection. Compared with
// the raw round trip it shows what the device link adds to the sockets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "devicelink.h"
#include "diagnostics.h"
#include "bench_device.h"
#include "loopback_ports.h"
#include "network_settings.h"
#include "simulator.h"
#include "transport_config.h"

namespace {

using namespace kweave::bench;

constexpr int kStatusRequest = 13;
constexpr int kStatusReply = 14;
bool exchangeOnce() {
    const uint8_t payload[1] = {0x00};
    CommandRequest request;
    request.code = kStatusRequest;
    request.payload = payload;
    request.payloadLength = 1;
    CommandReply reply;
    const int result = TxExchangeByIp(kBenchDevice.data(), &request, &reply, kStatusReply);
    ReleaseReplyPayload(&reply);
    return result == 0;
}

void BM_ExchangeByIp(benchmark::State& state) {
    kweave::setDiagnosticsOff();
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
        if (!exchangeOnce()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    IptvNetDeinit();
}

}  // namespace

BENCHMARK(BM_ExchangeByIp)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
