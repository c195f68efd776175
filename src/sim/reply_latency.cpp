#include "reply_latency.h"

#include <algorithm>

namespace kweave::sim {
namespace {

// A day: far beyond any test, and far from overflowing the delay sums.
constexpr int kLongestLatencyMs = 24 * 3600 * 1000;

}  // namespace

int drawLatencyMs(const ReplyLatency& latency, std::minstd_rand& random) {
    const int fixed = std::clamp(latency.ms, 0, kLongestLatencyMs);
    const int spread = std::clamp(latency.jitterMs, 0, kLongestLatencyMs);
    if (spread == 0) return fixed;
    return fixed + std::uniform_int_distribution<int>(0, spread)(random);
}

}  // namespace kweave::sim
