// One real by-IP exchange per iteration: request 13 to a simulated device on
// 127.0.0.2, reply 14 back over the device's own connection. Compared with
// the raw round trip it shows what the device link adds to the sockets.
#include <benchmark/benchmark.h>

#include "bench_device.h"
#include "devicelink.h"
#include "loopback_ports.h"
#include "process_cpu.h"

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
    BenchLink link;
    if (!link.start(state)) return;
    const ProcessCpuPerIteration cpu;
    for (auto _ : state) {
        if (!exchangeOnce()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    cpu.report(state);
}

}  // namespace

BENCHMARK(BM_ExchangeByIp)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
