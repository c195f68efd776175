// The simulated devices decode whatever arrives on their sockets. The input
// is a sequence of received commands (each behind a two-byte big-endian
// length) sent to a small fleet, over TCP to one device or broadcast; a
// sequence lets the fuzzer build firmware uploads chunk by chunk. A command
// accepted as valid must be exactly the frame its fields re-encode to, and
// every reply a device sends must be a well-formed frame with the reply code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "sim_shared_state.h"
#include "firmware_receiver.h"
#include "frame_codec.h"
#include "request_handler.h"
#include "simulator.h"

namespace {

using namespace kweave::sim;

constexpr int kUploadChunkCode = 37;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void checkDecoded(const std::vector<uint8_t>& bytes, const RecordedRequest& request) {
    if (bytes.size() < static_cast<std::size_t>(kCommandHeaderSize)) {
        require(!request.frameValid && request.code == 0 && request.payload.empty());
        return;
    }
    require(std::memcmp(request.replyAddress.data(), bytes.data() + 8, 4) == 0);
    if (!request.frameValid) return;
    require(std::memcmp(bytes.data(), kCommandMagic, sizeof kCommandMagic) == 0);
    const std::vector<uint8_t> frame = encodeFrame(request.code, request.payload);
    require(!frame.empty() && frame.size() <= bytes.size() - kCommandHeaderSize);
    require(std::memcmp(frame.data(), bytes.data() + kCommandHeaderSize, frame.size()) == 0);
    require(requestComplete(bytes));
}

void checkReply(const PlannedSend& send, int expectedCode) {
    require(!send.from && send.delayMs == 0 && send.holdOpenMs == 0);  // no fault is set
    if (send.bytes.empty()) return;                                    // a payload too large to frame is not sent
    ReplyParser parser;
    parser.reassemblyTimeout = 2000;
    ResetParser(&parser);
    CommandReply reply;
    int consumed = 0;
    const int ended = ParseFrameBytes(&parser, send.bytes.data(), static_cast<int>(send.bytes.size()), 0, &reply,
                                      &consumed);
    require(ended == 1 && reply.status == ReplyStatusComplete && reply.code == expectedCode);
    require(static_cast<std::size_t>(consumed) == send.bytes.size());
    ReleaseReplyPayload(&reply);
    ResetParser(&parser);
}

// The same chunk through a receiver of each kind, outside the device table:
// every answer is one of the chunk statuses, and an image only ever completes
// at the size the chunks announced.
void checkChunk(FirmwareReceiver& receiver, SimDevice& device, const RecordedRequest& request) {
    const std::size_t before = receiver.lastImage().size();
    const uint8_t status = receiver.acceptChunk(device, std::span<const uint8_t>(request.payload));
    require(status == kChunkAccepted || (status >= kChunkBadType && status <= kChunkBadLength));
    if (status != kChunkAccepted) {
        require(receiver.lastImage().size() == before);
        return;
    }
    const uint8_t* p = request.payload.data();
    const uint32_t total = uint32_t{p[1]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 8 | p[4];
    require(total > 0 && total <= kMaxImageSize);
    require(receiver.lastImage().size() == before || receiver.lastImage().size() == total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 18) return 0;
    const bool overTcp = (data[0] & 1) != 0;
    const int deviceIndex = (data[0] >> 1) & 1;
    DeviceTable table(makeFleet(1, 1, data[0]));
    SimDevice tx = table.devices[0];
    SimDevice rx = table.devices[1];
    FirmwareReceiver txReceiver;
    FirmwareReceiver rxReceiver;
    ReplyParser parser;
    parser.reassemblyTimeout = 2000;
    ResetParser(&parser);

    for (size_t offset = 1; offset < size;) {
        size_t length = size - offset;
        if (length >= 2) {
            length = std::min<size_t>((data[offset] << 8) | data[offset + 1], size - offset - 2);
            offset += 2;
        }
        const std::vector<uint8_t> bytes(data + offset, data + offset + length);
        offset += length;

        RecordedRequest request = decodeRequest(parser, bytes.data(), bytes.size());
        checkDecoded(bytes, request);
        request.overTcp = overTcp;
        request.deviceIndex = overTcp ? deviceIndex : -1;
        for (const DeviceSend& send : answerRequest(table, request)) {
            require(table.validIndex(send.deviceIndex));
            checkReply(send.send, request.code + 1);
        }
        if (request.frameValid && request.code == kUploadChunkCode) {
            checkChunk(txReceiver, tx, request);
            checkChunk(rxReceiver, rx, request);
        }
    }
    ResetParser(&parser);
    return 0;
}
