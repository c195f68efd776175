// The floor under a firmware upload: the same connections and transfers with
// plain sockets. Each 8192-byte chunk goes out over a connection of its own;
// the peer stores it and answers with one status byte over a connection back,
// as a device does. No framing, no command header, no parser.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "loopback_ports.h"
#include "upload_bench.h"

namespace kweave::bench {
namespace {

const Ipv4 kPc{127, 0, 0, 1};
const Ipv4 kPeer{127, 0, 0, 2};

// Accepts a chunk, reads all of it into the image, then connects back and
// sends the status byte.
class RawReceiver {
public:
    RawReceiver(const Socket& listener, uint16_t replyPort)
        : listener_(listener), replyPort_(replyPort), image_(kUploadImageSize), thread_([this] { run(); }) {}
    ~RawReceiver() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        size_t offset = 0;
        while (!stop_) {
            const Socket connection = acceptWithin(listener_, 50);
            if (!connection.valid()) continue;
            if (!receiveExactly(connection, image_.data() + offset, kUploadChunkSize)) continue;
            offset = (offset + kUploadChunkSize) % image_.size();
            const Socket back = connectTo(kPc, replyPort_);
            if (!back.valid()) continue;
            const uint8_t accepted = 0;
            sendAll(back, &accepted, 1);
        }
    }

    const Socket& listener_;
    uint16_t replyPort_;
    std::vector<uint8_t> image_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool sendChunk(const Socket& replyListener, uint16_t peerPort, const uint8_t* chunk) {
    {
        const Socket out = connectTo(kPeer, peerPort);
        if (!out.valid() || !sendAll(out, chunk, kUploadChunkSize)) return false;
    }
    const Socket in = acceptNext(replyListener);
    uint8_t status = 1;
    return in.valid() && receiveExactly(in, &status, 1) && status == 0;
}

}  // namespace
}  // namespace kweave::bench

namespace {

using namespace kweave::bench;

void BM_RawUpload(benchmark::State& state) {
    const std::vector<uint8_t> image = uploadImage();
    const Socket peerListener = listenOn(kPeer, 0);
    const Socket replyListener = listenOn(kPc, 0);
    if (!peerListener.valid() || !replyListener.valid()) {
        state.SkipWithError("cannot listen on loopback");
    } else {
        const uint16_t peerPort = localPort(peerListener);
        const RawReceiver peer(peerListener, localPort(replyListener));
        for (auto _ : state) {
            for (size_t offset = 0; offset < image.size(); offset += kUploadChunkSize) {
                if (!sendChunk(replyListener, peerPort, image.data() + offset)) {
                    state.SkipWithError("chunk failed");
                    break;
                }
            }
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUploadImageSize);
    }
}

}  // namespace

BENCHMARK(BM_RawUpload)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kUploadRepetitions)
    ->ReportAggregatesOnly(true);
