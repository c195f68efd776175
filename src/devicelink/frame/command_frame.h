// The wire format both ends share: the command header in front of every
// request, and the frame that carries a command or a reply (start byte, code,
// length, header checksum, payload, payload checksum), with its encoder and
// the incremental decoder. The PC-side link builds on it; the simulator
// speaks the device side with this alone.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Command header: the magic, the address and port the reply goes to (port
// big-endian), then one frame.

constexpr int kCommandHeaderSize = 14;
constexpr char kCommandMagic[8] = {'I', 'P', 'T', 'V', '_', 'C', 'M', 'D'};

// ---------------------------------------------------------------------------
// Command frame

constexpr uint8_t kFrameStartByte = 0x74;  // ASCII 't'
constexpr int kFrameOverhead = 7;          // start, code(2), length(2), header checksum, payload checksum
constexpr int kReplyCodeNoReply = 0xFFFD;
constexpr int kReplyCodeReserved = 0xFFFE;
constexpr int kReplyCodeHeaderError = 0xFFFF;

struct CommandRequest {
    int32_t code = 0;                  // low 16 bits go on the wire
    const uint8_t* payload = nullptr;  // borrowed for the duration of the call
    int32_t payloadLength = 0;
};

struct EncodedFrame {
    uint8_t* bytes = nullptr;  // exactly length bytes, owned by the holder
    int32_t length = 0;
};

enum ReplyStatus : uint8_t {
    ReplyStatusComplete = 0,
    ReplyStatusNoBody = 1,  // length field 0, or no memory for the body
    ReplyStatusHeaderChecksum = 2,
    ReplyStatusPayloadChecksum = 3,
};

struct CommandReply {
    int32_t code = 0;
    uint8_t* payload = nullptr;  // payloadLength bytes + the checksum byte, owned by the holder
    int32_t payloadLength = 0;
    uint8_t status = 0;
};

// Decoding state for one byte stream.
struct ReplyParser {
    int32_t state = 0;
    uint8_t header[5] = {};
    int32_t headerCount = 0;
    int32_t code = 0;
    uint8_t* body = nullptr;
    int32_t bodyLength = 0;
    int32_t bodyCount = 0;
    int32_t reassemblyTimeout = 0;
};

uint8_t Checksum8(const uint8_t* bytes, int count);
int BuildCommandFrame(const CommandRequest* request, EncodedFrame* frame);
void FreeEncodedFrame(EncodedFrame* frame);
void ReleaseReplyPayload(CommandReply* reply);

// The same decoder on a parser the caller owns (the simulator and the fuzzers
// use their own); the device link's process-wide parsers delegate to these.
void ResetParser(ReplyParser* parser);
int ParseFrameBytes(ReplyParser* parser, const uint8_t* bytes, int count, int idleMs, CommandReply* reply,
                    int* consumed);
