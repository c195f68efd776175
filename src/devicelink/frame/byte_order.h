// Multi-byte numbers on the wire are big-endian.
#pragma once

#include <cstdint>

namespace kweave {

inline uint16_t readBigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

}  // namespace kweave
