#include "reply_latency.h"

#include <algorithm>

namespace kweave::sim {

int drawLatencyMs(const ReplyLatency& latency, std::minstd_rand& random) {
    const int fixed = std::max(latency.ms, 0);
    const int spread = std::max(latency.jitterMs, 0);
    if (spread == 0) return fixed;
    return fixed + std::uniform_int_distribution<int>(0, spread)(random);
}

}  // namespace kweave::sim
