// Encoding of CommandFrames and the incremental reply decoder.
#include <cstring>
#include <new>

#include "byte_order.h"
#include "command_frame.h"
#include "frame_pieces.h"

namespace {

// The decoder's states. SeekStart drops bytes up to the start byte. ReadHeader gathers the five
// bytes after it. CheckHeader checks them and allocates the body. ReadBody gathers as many bytes
// as the length field says. Complete and Failed need no input and hand out the result.
enum ParserState : int32_t {
    SeekStart = 0,
    ReadHeader = 1,
    CheckHeader = 2,
    ReadBody = 3,
    Complete = 4,
    Failed = 5,
};

}  // namespace

// The sum of the bytes modulo 256, so 0xFF + 0x02 gives 0x01. A count of 0 gives 0 without
// reading, so an empty payload may be null.
uint8_t Checksum8(const uint8_t* bytes, int count) {
    uint8_t sum = 0;
    for (int i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

bool kweave::frameFor(const CommandRequest* request, FramePieces* pieces) {
    const int n = request->payloadLength;
    // The length field holds N + 1 in 16 bits.
    if (n < 0 || n > 0xFFFE || (n > 0 && request->payload == nullptr)) return false;
    const auto code = static_cast<uint16_t>(request->code);
    // The length field counts the payload checksum too. For code 0x0102 with payload 01 02 03 the
    // field is 4 and the head is 74 01 02 00 04 07. The payload checksum is 06 and the whole frame
    // is 10 bytes.
    const auto length = static_cast<uint16_t>(n + 1);
    uint8_t* head = pieces->head;
    head[0] = kFrameStartByte;
    head[1] = static_cast<uint8_t>(code >> 8);
    head[2] = static_cast<uint8_t>(code);
    head[3] = static_cast<uint8_t>(length >> 8);
    head[4] = static_cast<uint8_t>(length);
    head[5] = Checksum8(head + 1, 4);
    // The payload is only pointed to, so the request's buffer must outlive any use of the pieces.
    pieces->payload = request->payload;
    pieces->payloadLength = n;
    pieces->checksum = Checksum8(request->payload, n);
    return true;
}

int BuildCommandFrame(const CommandRequest* request, EncodedFrame* frame) {
    kweave::FramePieces pieces;
    // Returns 1 both for a request no frame can carry and for a failed allocation; in both cases
    // frame is left untouched.
    if (!kweave::frameFor(request, &pieces)) return 1;
    auto* bytes = new (std::nothrow) uint8_t[pieces.length()];
    if (bytes == nullptr) return 1;
    std::memcpy(bytes, pieces.head, kweave::kFrameHeadSize);
    // Skipped for an empty payload, whose pointer may be null.
    if (pieces.payloadLength > 0) std::memcpy(bytes + kweave::kFrameHeadSize, pieces.payload, pieces.payloadLength);
    bytes[pieces.length() - 1] = pieces.checksum;
    frame->bytes = bytes;
    frame->length = pieces.length();
    return 0;
}

void FreeEncodedFrame(EncodedFrame* frame) {
    // A frame already freed, or never built, is left alone, so repeated calls do nothing.
    if (frame->bytes == nullptr) return;
    delete[] frame->bytes;
    frame->bytes = nullptr;
    frame->length = 0;
}

void ReleaseReplyPayload(CommandReply* reply) {
    delete[] reply->payload;
    reply->payload = nullptr;
}

void ResetParser(ReplyParser* parser) {
    parser->state = SeekStart;
    parser->headerCount = 0;
    delete[] parser->body;
    parser->body = nullptr;
    parser->bodyLength = 0;
    parser->bodyCount = 0;
}

// The parser keeps its state between calls, so one frame may arrive over many buffers. Returns 0
// when every byte was used and no frame ended. Returns 1 as soon as one frame ends, good or bad,
// with *consumed saying how far it read; the caller passes the rest of the buffer again.
int ParseFrameBytes(ReplyParser* parser, const uint8_t* bytes, int count, int idleMs, CommandReply* reply,
                    int* consumed) {
    // An idle gap at or above the parser's timeout drops any half-read frame. With a timeout of 0
    // the parser is reset on every call.
    if (idleMs >= parser->reassemblyTimeout) ResetParser(parser);
    int pos = 0;
    for (;;) {
        switch (parser->state) {
            case SeekStart:
                if (pos >= count) {
                    *consumed = pos;
                    return 0;
                }
                // The start byte is not kept, so header holds code, length and header checksum, in
                // that order.
                if (bytes[pos++] == kFrameStartByte) parser->state = ReadHeader;
                break;
            case ReadHeader: {
                if (pos >= count) {
                    *consumed = pos;
                    return 0;
                }
                // Takes only what is still missing, so a header split 2 + 3 across calls is
                // joined.
                int take = 5 - parser->headerCount;
                if (take > count - pos) take = count - pos;
                std::memcpy(parser->header + parser->headerCount, bytes + pos, take);
                parser->headerCount += take;
                pos += take;
                if (parser->headerCount == 5) parser->state = CheckHeader;
                break;
            }
            case CheckHeader:
                if (Checksum8(parser->header, 4) != parser->header[4]) {
                    reply->code = kReplyCodeHeaderError;
                    reply->status = ReplyStatusHeaderChecksum;
                    parser->state = Failed;
                    break;
                }
                parser->code = kweave::readBigEndian16(parser->header);
                // A length of 0 allocates nothing and ends as ReplyStatusNoBody.
                parser->bodyLength = kweave::readBigEndian16(parser->header + 2);
                parser->bodyCount = 0;
                parser->body = parser->bodyLength == 0 ? nullptr : new (std::nothrow) uint8_t[parser->bodyLength];
                if (parser->body == nullptr) {
                    reply->status = ReplyStatusNoBody;
                    parser->state = Failed;
                } else {
                    parser->state = ReadBody;
                }
                break;
            case ReadBody: {
                if (pos >= count) {
                    *consumed = pos;
                    return 0;
                }
                int take = parser->bodyLength - parser->bodyCount;
                if (take > count - pos) take = count - pos;
                std::memcpy(parser->body + parser->bodyCount, bytes + pos, take);
                parser->bodyCount += take;
                pos += take;
                if (parser->bodyCount == parser->bodyLength) {
                    // The last body byte is the checksum of the ones before it; body 01 02 03 06
                    // passes.
                    const int n = parser->bodyLength - 1;
                    if (Checksum8(parser->body, n) == parser->body[n]) {
                        parser->state = Complete;
                    } else {
                        reply->status = ReplyStatusPayloadChecksum;
                        parser->state = Failed;
                    }
                }
                break;
            }
            case Complete:
                reply->code = parser->code;
                reply->payload = parser->body;
                parser->body = nullptr;  // ownership passes to the reply
                // The checksum byte stays in the buffer but is not counted in payloadLength. The
                // holder frees the buffer with ReleaseReplyPayload.
                reply->payloadLength = parser->bodyLength - 1;
                reply->status = ReplyStatusComplete;
                // body was nulled first, so the reset does not free the buffer the reply now
                // holds.
                ResetParser(parser);
                *consumed = pos;
                return 1;
            default:  // Failed
                reply->payload = nullptr;
                reply->payloadLength = 0;
                // Frees any partial body. Bytes after the failed frame are left unconsumed for the
                // next call.
                ResetParser(parser);
                *consumed = pos;
                return 1;
        }
    }
}
