// The device side of the wire format: commands arrive as the 14-byte command
// header followed by one frame; replies leave as bare frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "command_frame.h"
#include "simulator.h"

namespace kweave::sim {

// The largest request we keep reading for: header plus a frame with a full
// 16-bit length field.
constexpr std::size_t kMaxRequestSize = kCommandHeaderSize + 6 + 0xFFFF;

// A reply frame; empty when the payload cannot be framed (over 65534 bytes).
std::vector<uint8_t> encodeFrame(int code, const std::vector<uint8_t>& payload);

// True once `bytes` hold the command header and the whole frame its length
// field announces (or more than any request can hold).
bool requestComplete(const std::vector<uint8_t>& bytes);

// Decodes one received command with the caller's parser. Damaged or short
// commands come back with frameValid false and whatever fields could be read.
// overTcp and deviceIndex are left for the caller.
RecordedRequest decodeRequest(ReplyParser& parser, const uint8_t* bytes, std::size_t count);

}  // namespace kweave::sim
