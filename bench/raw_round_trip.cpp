// The floor under every by-IP exchange: the same socket choreography with no
// protocol at all. A request connection carries 21 bytes to the peer, which
// answers over a connection of its own with 8 bytes, as a device does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "loopback_ports.h"
#include "process_cpu.h"

namespace kweave::bench {
namespace {

constexpr int kRequestBytes = 21;
constexpr int kReplyBytes = 8;
const Ipv4 kPc{127, 0, 0, 1};
const Ipv4 kPeer{127, 0, 0, 2};

// Accepts a request, reads it, then connects back and sends the reply.
class RawPeer {
public:
    RawPeer(const Socket& listener, uint16_t replyPort)
        : listener_(listener), replyPort_(replyPort), thread_([this] { run(); }) {}
    ~RawPeer() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        uint8_t request[kRequestBytes];
        const uint8_t reply[kReplyBytes] = {0x74, 0x00, 0x0E, 0x00, 0x02, 0x10, 0x00, 0x00};
        while (!stop_) {
            {
                const Socket connection = acceptWithin(listener_, 50);
                if (!connection.valid() || !receiveExactly(connection, request, kRequestBytes)) continue;
            }
            const Socket back = connectTo(kPc, replyPort_);
            if (back.valid()) sendAll(back, reply, kReplyBytes);
        }
    }

    const Socket& listener_;
    uint16_t replyPort_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool roundTrip(const Socket& replyListener, uint16_t peerPort) {
    const uint8_t request[kRequestBytes] = {};
    {
        const Socket out = connectTo(kPeer, peerPort);
        if (!out.valid() || !sendAll(out, request, kRequestBytes)) return false;
    }
    const Socket in = acceptNext(replyListener);
    uint8_t reply[kReplyBytes];
    return in.valid() && receiveExactly(in, reply, kReplyBytes);
}

}  // namespace
}  // namespace kweave::bench

namespace {

using namespace kweave::bench;

void BM_RawRoundTrip(benchmark::State& state) {
    const Socket peerListener = listenOn(kPeer, 0);
    const Socket replyListener = listenOn(kPc, 0);
    if (!peerListener.valid() || !replyListener.valid()) {
        state.SkipWithError("cannot listen on loopback");
    } else {
        const uint16_t peerPort = localPort(peerListener);
        const RawPeer peer(peerListener, localPort(replyListener));
        const ProcessCpuPerIteration cpu;
        for (auto _ : state) {
            if (!roundTrip(replyListener, peerPort)) {
                state.SkipWithError("round trip failed");
                break;
            }
        }
        cpu.report(state);
    }
}

}  // namespace

BENCHMARK(BM_RawRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
