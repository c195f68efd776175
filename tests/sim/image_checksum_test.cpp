// The checksum a simulated device prints for a received image must be the
// one other tools compute for the same bytes (zlib, gzip, cksum -a crc32b).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_checksum.h"

namespace kweave::sim::test {
namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> everyByteFourTimes() {
    std::vector<uint8_t> out;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(ImageChecksumTest, MatchesTheCommonCrc32) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t crc;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0x00000000u},
        {"the check string", bytesOf("123456789"), 0xCBF43926u},
        {"one byte", bytesOf("a"), 0xE8B7BE43u},
        {"end of file and CR LF", {0x1A, 0x0D, 0x0A}, 0xBB8B68E7u},
        {"every byte value, four times", everyByteFourTimes(), 0xB70B4C26u},
    };
    for (const Case& c : cases) EXPECT_EQ(crc32(c.bytes), c.crc) << c.what;
}

}  // namespace
}  // namespace kweave::sim::test
