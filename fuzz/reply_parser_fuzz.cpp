// Feeds a byte stream to the reply decoder in arbitrary pieces and checks
// what every decoded frame must satisfy. With no idle time the frames must
// also be exactly those decoded from the stream handed over in one piece:
// where a read boundary falls must never change what is decoded.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "devicelink.h"
#include "fuzz_input.h"

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int32_t kUntouchedCode = 0x7EADBEEF;  // no frame code can be this
constexpr uint8_t kUntouchedStatus = 0xEE;

struct Frame {
    int32_t code;
    uint8_t status;
    std::vector<uint8_t> payload;
    bool operator==(const Frame&) const = default;
};

void require(bool condition) {
    if (!condition) __builtin_trap();
}

int lengthField(const ReplyParser& parser) { return (parser.header[2] << 8) | parser.header[3]; }

void checkFrame(const ReplyParser& parser, const CommandReply& reply) {
    require(parser.state == 0 && parser.body == nullptr && parser.headerCount == 0);
    require(reply.status <= ReplyStatusPayloadChecksum);
    if (reply.status != ReplyStatusComplete) {
        require(reply.payload == nullptr && reply.payloadLength == 0);
        require(reply.status == ReplyStatusHeaderChecksum ? reply.code == kReplyCodeHeaderError
                                                          : reply.code == kUntouchedCode);
        return;
    }
    require(reply.payload != nullptr);
    require(reply.payloadLength == lengthField(parser) - 1);
    require(reply.code == ((parser.header[0] << 8) | parser.header[1]));
    require(Checksum8(reply.payload, reply.payloadLength) == reply.payload[reply.payloadLength]);
}

// Parses bytes[0, count) with one call; appends a finished frame to frames.
// Returns the bytes consumed.
int parseOnce(ReplyParser& parser, const uint8_t* bytes, int count, int idleMs, std::vector<Frame>& frames) {
    CommandReply reply;
    reply.code = kUntouchedCode;
    reply.status = kUntouchedStatus;
    int consumed = -1;
    const int ended = ParseFrameBytes(&parser, bytes, count, idleMs, &reply, &consumed);
    require(ended == 0 || ended == 1);
    if (ended == 0) {
        require(consumed == count);
        require(reply.code == kUntouchedCode && reply.status == kUntouchedStatus && reply.payload == nullptr);
        return consumed;
    }
    require(consumed >= 1 && consumed <= count);
    checkFrame(parser, reply);
    Frame frame{reply.code, reply.status, {}};
    if (reply.payload != nullptr) frame.payload.assign(reply.payload, reply.payload + reply.payloadLength + 1);
    frames.push_back(std::move(frame));
    ReleaseReplyPayload(&reply);
    return consumed;
}

// Hands over one piece; after each ended frame the rest of the piece follows.
void feedPiece(ReplyParser& parser, const uint8_t* bytes, int count, int idleMs, std::vector<Frame>& frames) {
    int offset = 0;
    while (offset < count) {
        offset += parseOnce(parser, bytes + offset, count - offset, idleMs, frames);
        idleMs = 0;  // the rest of a piece arrived together with its start
    }
}

ReplyParser freshParser() {
    ReplyParser parser;
    parser.reassemblyTimeout = kTimeoutMs;
    ResetParser(&parser);
    return parser;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 20) return 0;
    kweave::fuzz::Choices choices(data[0], data[1]);
    const uint8_t* stream = data + 2;
    const int total = static_cast<int>(size - 2);

    ReplyParser split = freshParser();
    std::vector<Frame> splitFrames;
    for (int offset = 0; offset < total;) {
        const int piece = choices.chunk(total - offset);
        feedPiece(split, stream + offset, piece, choices.idleMs(kTimeoutMs), splitFrames);
        offset += piece;
    }

    if (choices.idleAlwaysZero() && total > 0) {
        ReplyParser whole = freshParser();
        std::vector<Frame> wholeFrames;
        feedPiece(whole, stream, total, 0, wholeFrames);
        require(wholeFrames == splitFrames);
        require(whole.state == split.state && whole.headerCount == split.headerCount &&
                whole.bodyCount == split.bodyCount);
        ResetParser(&whole);
    }
    ResetParser(&split);
    return 0;
}
