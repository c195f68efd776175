#include "image_checksum.h"

namespace kweave::sim {

// Bit by bit: an image arrives once per upload, so speed does not matter
// and there is no table to get wrong.
uint32_t crc32(std::span<const uint8_t> bytes) {
    constexpr uint32_t kReversedPolynomial = 0xEDB88320u;
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? kReversedPolynomial : 0u);
    }
    return ~crc;
}

}  // namespace kweave::sim
