// The floor under every by-IP exchange: the same socket choreography with no
// protocol at all. A request connection carries 21 bytes to the peer, which
// answers over a connection of its own with 8 bytes, as a device does.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
    RawPeer(int listener, uint16_t replyPort)
        : listener_(listener), replyPort_(replyPort), thread_([this] { run(); }) {}
    ~RawPeer() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        uint8_t request[kRequestBytes];
        const uint8_t reply[kReplyBytes] = {0x74, 0x00, 0x0E, 0x00, 0x02, 0x10, 0x00, 0x00};
        pollfd waitFor{listener_, POLLIN, 0};
        while (!stop_) {
            if (poll(&waitFor, 1, 50) <= 0) continue;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            const bool ok = receiveExactly(connection, request, kRequestBytes);
            close(connection);
            if (!ok) continue;
            const int back = connectTo(kPc, replyPort_);
            if (back < 0) continue;
            sendAll(back, reply, kReplyBytes);
            close(back);
        }
    }

    int listener_;
    uint16_t replyPort_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool roundTrip(int replyListener, uint16_t peerPort) {
    const uint8_t request[kRequestBytes] = {};
    const int out = connectTo(kPeer, peerPort);
    if (out < 0) return false;
    const bool sent = sendAll(out, request, kRequestBytes);
    close(out);
    if (!sent) return false;
    const int in = accept(replyListener, nullptr, nullptr);
    if (in < 0) return false;
    uint8_t reply[kReplyBytes];
    const bool received = receiveExactly(in, reply, kReplyBytes);
    close(in);
    return received;
}

}  // namespace
}  // namespace kweave::bench

namespace {

using namespace kweave::bench;

void BM_RawRoundTrip(benchmark::State& state) {
    const int peerListener = listenOn(kPeer, 0);
    const int replyListener = listenOn(kPc, 0);
    if (peerListener < 0 || replyListener < 0) {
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
    if (peerListener >= 0) close(peerListener);
    if (replyListener >= 0) close(replyListener);
}

}  // namespace

BENCHMARK(BM_RawRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
