// How long a device takes to answer: a fixed part and a random spread, drawn
// once per answer so every send of one answer keeps its order.
#pragma once

#include <random>

#include "simulator.h"

namespace kweave::sim {

// The milliseconds one answer waits: latency.ms plus a uniform 0..jitterMs
// (negative parts count as 0, each part is at most a day).
int drawLatencyMs(const ReplyLatency& latency, std::minstd_rand& random);

}  // namespace kweave::sim
