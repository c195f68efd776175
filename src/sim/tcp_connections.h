// The two kinds of TCP connection a simulated device has open: a request the
// PC is sending (accepted on the device's listener) and a reply the device is
// delivering on a connection of its own. Both are driven by the device
// thread's poll loop and bounded by a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "socket_poll.h"
#include "socket_util.h"

namespace kweave::sim {

using Clock = std::chrono::steady_clock;

// How long the PC gets to deliver a whole request, and how long a reply
// connection may take to be accepted and written.
constexpr auto kRequestReadTimeout = std::chrono::milliseconds(1000);
constexpr auto kReplyConnectTimeout = std::chrono::milliseconds(1500);

struct InboundRequest {
    Socket fd;
    int deviceIndex = -1;
    std::vector<uint8_t> bytes;
    Clock::time_point deadline;

    // Reads what has arrived; true once the request is over (a whole frame,
    // end of stream or an error).
    bool readAvailable();
};

struct OutboundReply {
    Socket fd;
    std::vector<uint8_t> bytes;
    std::size_t sent = 0;
    int holdOpenMs = 0;
    bool holding = false;             // all sent, kept open on purpose until the deadline
    bool resetWhenConnected = false;  // abort with RST as soon as the connection is up
    Clock::time_point deadline;

    short pollEvents() const { return holding ? 0 : platform::kPollWritable; }
    // Advances on readiness; false when the connection is done with.
    bool onReady(short revents, Clock::time_point now);
};

}  // namespace kweave::sim
