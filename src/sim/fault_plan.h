// Turns a device's good reply and its current fault into what actually goes
// on the wire: a list of sends, each a datagram (UDP) or a new connection
// (TCP) of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "simulator.h"

namespace kweave::sim {

struct PlannedSend {
    std::vector<uint8_t> bytes;
    std::optional<Ipv4> from;  // empty: the device's own address
    int delayMs = 0;           // after the request was handled
    int holdOpenMs = 0;        // TCP: keep the connection open this long after the bytes went out
    bool reset = false;        // TCP: abort the connection with a reset instead of sending; UDP: send nothing
};

// How long a half frame keeps its TCP connection open when the fault names
// no time: longer than one read wait on the PC side.
constexpr int kDefaultHoldOpenMs = 2500;

std::vector<PlannedSend> planSends(int replyCode, const std::vector<uint8_t>& payload, const Fault& fault);

// Counts one reply against the stored fault and returns the fault that
// applies to it; a fault whose count runs out clears itself.
Fault takeFault(Fault& stored);

}  // namespace kweave::sim
