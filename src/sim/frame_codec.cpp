/*
 * Converts between raw bytes and frames through the shared frame library. encodeFrame builds reply
 * frames. requestComplete tells a stream reader when a whole request has arrived. decodeRequest
 * splits off the 14-byte command header and validates the frame with the library parser. When the
 * frame is damaged, it falls back to reading the code and payload directly.
 */
#include "frame_codec.h"

#include <algorithm>
#include <cstring>

namespace kweave::sim {
namespace {

constexpr std::size_t kFrameStart = kCommandHeaderSize;        // offset of the start byte
// Frame layout by these offsets: start byte, code at +1..+2, length at +3..+4, payload from +6.
constexpr std::size_t kPayloadStart = kCommandHeaderSize + 6;  // offset of the first payload byte

uint16_t be16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

// What a damaged frame still tells: its code and the payload bytes that came.
void readRawFields(const uint8_t* bytes, std::size_t count, RecordedRequest& request) {
    // The start byte and both code bytes must be present. A shorter command keeps the default
    // code.
    if (count < kFrameStart + 3) return;
    request.code = be16(bytes + kFrameStart + 1);
    if (count <= kPayloadStart) return;
    const std::size_t length = be16(bytes + kFrameStart + 3);
    // The length field counts one byte beyond the payload, and a zero length means no payload.
    // Example: with length 5 and 3 bytes received past kPayloadStart, the result is those 3 bytes.
    const std::size_t payloadLength = length > 0 ? length - 1 : 0;
    const std::size_t available = std::min(payloadLength, count - kPayloadStart);
    request.payload.assign(bytes + kPayloadStart, bytes + kPayloadStart + available);
}

// Runs our own parser over the frame; true with code and payload for a
// complete frame with both checksums right.
bool parseFrame(ReplyParser& parser, const uint8_t* frame, std::size_t count, RecordedRequest& request) {
    // The parser only runs on data that begins with a start byte.
    if (count == 0 || frame[0] != kFrameStartByte) return false;
    // The shared parser is reset before and after, so no partial state crosses frames or calls.
    ResetParser(&parser);
    CommandReply reply;
    int consumed = 0;
    // Capping at kMaxRequestSize keeps the count within int for the cast.
    const int ended = ParseFrameBytes(&parser, frame, static_cast<int>(std::min<std::size_t>(count, kMaxRequestSize)),
                                      0, &reply, &consumed);
    ResetParser(&parser);
    const bool valid = ended == 1 && reply.status == ReplyStatusComplete;
    if (valid) {
        request.code = reply.code;
        request.payload.assign(reply.payload, reply.payload + reply.payloadLength);
    }
    // The payload is copied into the request before the reply's buffer is released.
    ReleaseReplyPayload(&reply);
    return valid;
}

}  // namespace

std::vector<uint8_t> encodeFrame(int code, const std::vector<uint8_t>& payload) {
    CommandRequest request;
    request.code = code;
    request.payload = payload.data();
    request.payloadLength = static_cast<int32_t>(std::min<std::size_t>(payload.size(), 0x7FFFFFFF));
    EncodedFrame frame;
    // 0xFFFE is the largest payload, because the 16-bit length field holds the payload size plus
    // one.
    if (payload.size() > 0xFFFE || BuildCommandFrame(&request, &frame) != 0) return {};
    // The bytes are copied out before the library frees its buffer.
    std::vector<uint8_t> bytes(frame.bytes, frame.bytes + frame.length);
    FreeEncodedFrame(&frame);
    return bytes;
}

bool requestComplete(const std::vector<uint8_t>& bytes) {
    // At the maximum size, reading stops regardless of what the length field says.
    if (bytes.size() >= kMaxRequestSize) return true;
    if (bytes.size() < kPayloadStart) return false;
    const std::size_t length = be16(bytes.data() + kFrameStart + 3);
    // Example: length 3 makes the request complete at kPayloadStart + 3 bytes, which is the
    // payload plus one byte.
    return bytes.size() >= kPayloadStart + length;
}

RecordedRequest decodeRequest(ReplyParser& parser, const uint8_t* bytes, std::size_t count) {
    RecordedRequest request;
    // A command shorter than the header comes back with nothing read.
    if (count < static_cast<std::size_t>(kCommandHeaderSize)) return request;
    // Reply address from header bytes 8 to 11 and port from 12 to 13, big-endian. Both are read
    // even when the frame is bad.
    std::memcpy(request.replyAddress.data(), bytes + 8, 4);
    request.replyPort = be16(bytes + 12);
    const bool magicRight = std::memcmp(bytes, kCommandMagic, sizeof kCommandMagic) == 0;
    const bool frameRight = parseFrame(parser, bytes + kFrameStart, count - kFrameStart, request);
    // A bad magic with a good frame still keeps the parsed code and payload. Raw fields are read
    // only when the parse fails.
    request.frameValid = magicRight && frameRight;
    if (!frameRight) readRawFields(bytes, count, request);
    return request;
}

}  // namespace kweave::sim
