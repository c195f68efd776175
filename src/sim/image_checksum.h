// The CRC-32 of a received image (the one of zip, gzip and Ethernet), so a
// simulated device can show what it got in one short number that any
// checksum tool on the sending side can repeat.
#pragma once

#include <cstdint>
#include <span>

namespace kweave::sim {

uint32_t crc32(std::span<const uint8_t> bytes);

}  // namespace kweave::sim
