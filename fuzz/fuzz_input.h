// Turns the leading bytes of a fuzz input into the choices a target makes
// (how to split the stream, how long the line was idle), so the fuzzer can
// steer them like any other byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kweave::fuzz {

class Choices {
public:
    Choices(uint8_t first, uint8_t second)
        : state_(0x9E3779B9u ^ (static_cast<uint32_t>(first) << 8) ^ second),
          maxChunk_(kChunkLimits[first % kChunkLimitCount]),
          idleMode_(second & 3) {}

    // A piece of 1..left bytes, never larger than the chosen limit.
    int chunk(int left) {
        const int limit = left < maxChunk_ ? left : maxChunk_;
        return 1 + static_cast<int>(next() % static_cast<uint32_t>(limit));
    }

    // 0: no idle time at all; 1: short gaps below the reassembly timeout;
    // 2: now and then a gap long enough to drop a partial frame; 3: anything.
    int idleMs(int reassemblyTimeout) {
        switch (idleMode_) {
            case 0: return 0;
            case 1: return static_cast<int>(next() % static_cast<uint32_t>(reassemblyTimeout));
            case 2: return next() % 8 == 0 ? reassemblyTimeout : 0;
            default: return static_cast<int>(next() % 4001);
        }
    }

    bool idleAlwaysZero() const { return idleMode_ == 0; }

private:
    static constexpr int kChunkLimits[] = {1, 2, 3, 7, 16, 64, 1500};
    static constexpr int kChunkLimitCount = sizeof kChunkLimits / sizeof kChunkLimits[0];

    uint32_t next() {  // xorshift32: cheap and deterministic per input
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    uint32_t state_;
    int maxChunk_;
    int idleMode_;
};

}  // namespace kweave::fuzz
