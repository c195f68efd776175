// A command frame as the pieces it is made of: its head, the request's
// payload where the caller keeps it, and the payload checksum. Sending the
// pieces side by side spares copying a large payload (a firmware chunk) into
// a frame of its own.
#pragma once

#include <cstdint>

#include "command_frame.h"

namespace kweave {

constexpr int kFrameHeadSize = 6;  // start, code(2), length(2), header checksum

struct FramePieces {
    uint8_t head[kFrameHeadSize] = {};
    const uint8_t* payload = nullptr;
    int payloadLength = 0;
    uint8_t checksum = 0;
    int length() const { return payloadLength + kFrameOverhead; }
};

// False for a request no frame can carry (the ones BuildCommandFrame refuses).
bool frameFor(const CommandRequest* request, FramePieces* pieces);

}  // namespace kweave
