// Decoding speed of the reply parser over a long stream of frames of mixed
// sizes, from empty payloads up to what one read can hold.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devicelink.h"

namespace {

// Frames attempted per stream; any frame that BuildCommandFrame rejects is skipped, so the stream
// can hold fewer.
constexpr int kFrames = 1000;

// Builds one contiguous byte stream of encoded command frames. The seed is fixed, so every run
// parses the same sequence of payload sizes and codes.
std::vector<uint8_t> mixedFrames() {
    std::vector<uint8_t> stream;
    std::vector<uint8_t> payload;
    uint32_t seed = 12345;
    for (int i = 0; i < kFrames; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int sizes[] = {0, 1, 2, 51, 200, 1400};
        // Bits 16 and up of the seed pick one of the six sizes, and every byte of the payload is
        // the frame index truncated to 8 bits.
        payload.assign(static_cast<size_t>(sizes[(seed >> 16) % 6]), static_cast<uint8_t>(i));
        CommandRequest request;
        // Codes cycle through 14, 114 and 214.
        request.code = 14 + (i % 3) * 100;
        request.payload = payload.data();
        request.payloadLength = static_cast<int32_t>(payload.size());
        EncodedFrame frame;
        if (BuildCommandFrame(&request, &frame) != 0) continue;
        stream.insert(stream.end(), frame.bytes, frame.bytes + frame.length);
        // The encoded bytes are already copied into the stream, so the frame can be freed here.
        FreeEncodedFrame(&frame);
    }
    return stream;
}

void BM_ReplyParserThroughput(benchmark::State& state) {
    const std::vector<uint8_t> stream = mixedFrames();
    ReplyParser parser;
    parser.reassemblyTimeout = 2000;
    int64_t frames = 0;
    for (auto _ : state) {
        // Resetting at the start of every pass keeps parser state from the previous pass out of
        // this one.
        ResetParser(&parser);
        int offset = 0;
        const int total = static_cast<int>(stream.size());
        while (offset < total) {
            CommandReply reply;
            int consumed = 0;
            // The parser reports how many bytes it took through consumed, and the loop advances by
            // that amount; its return value adds to the frame count.
            frames += ParseFrameBytes(&parser, stream.data() + offset, total - offset, 0, &reply, &consumed);
            benchmark::DoNotOptimize(reply.payload);
            ReleaseReplyPayload(&reply);
            offset += consumed;
        }
    }
    ResetParser(&parser);
    // For example, 100 iterations over a 200,000-byte stream report 20,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
    // kIsRate divides the total frame count by the elapsed time, so this reads as frames per
    // second.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ReplyParserThroughput)->Repetitions(5)->ReportAggregatesOnly(true);
