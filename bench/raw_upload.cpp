// The floor under a firmware upload: the same connections and transfers with
// plain sockets. Each 8192-byte chunk goes out over a connection of its own;
// the peer stores it and answers with one status byte over a connection back,
// as a device does. No framing, no command header, no parser.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
    RawReceiver(int listener, uint16_t replyPort)
        : listener_(listener), replyPort_(replyPort), image_(kUploadImageSize), thread_([this] { run(); }) {}
    ~RawReceiver() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        pollfd waitFor{listener_, POLLIN, 0};
        size_t offset = 0;
        while (!stop_) {
            if (poll(&waitFor, 1, 50) <= 0) continue;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            const bool ok = receiveExactly(connection, image_.data() + offset, kUploadChunkSize);
            close(connection);
            if (!ok) continue;
            offset = (offset + kUploadChunkSize) % image_.size();
            const int back = connectTo(kPc, replyPort_);
            if (back < 0) continue;
            const uint8_t accepted = 0;
            sendAll(back, &accepted, 1);
            close(back);
        }
    }

    int listener_;
    uint16_t replyPort_;
    std::vector<uint8_t> image_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool sendChunk(int replyListener, uint16_t peerPort, const uint8_t* chunk) {
    const int out = connectTo(kPeer, peerPort);
    if (out < 0) return false;
    const bool sent = sendAll(out, chunk, kUploadChunkSize);
    close(out);
    if (!sent) return false;
    const int in = accept(replyListener, nullptr, nullptr);
    if (in < 0) return false;
    uint8_t status = 1;
    const bool received = receiveExactly(in, &status, 1);
    close(in);
    return received && status == 0;
}

}  // namespace
}  // namespace kweave::bench

namespace {

using namespace kweave::bench;

void BM_RawUpload(benchmark::State& state) {
    const std::vector<uint8_t> image = uploadImage();
    const int peerListener = listenOn(kPeer, 0);
    const int replyListener = listenOn(kPc, 0);
    if (peerListener < 0 || replyListener < 0) {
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
    if (peerListener >= 0) close(peerListener);
    if (replyListener >= 0) close(replyListener);
}

}  // namespace

BENCHMARK(BM_RawUpload)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kUploadRepetitions)
    ->ReportAggregatesOnly(true);
