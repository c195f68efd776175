// Waiting on several sockets at once with poll() semantics: each entry asks
// for some events and gets back what happened.
#pragma once

#include <chrono>
#include <span>

#include "socket.h"

namespace kweave::platform {

enum PollEvent : short {
    kPollReadable = 1,  // data, a connection to accept or the end of a stream
    kPollWritable = 2,  // room to send; a non-blocking connect is over
    kPollError = 4,     // only reported
    kPollHangUp = 8,    // only reported
};

struct PollEntry {
    SocketHandle socket = kNoSocket;  // kNoSocket: the entry is skipped
    short wanted = 0;
    short happened = 0;
};

struct WaitOutcome {
    int ready = 0;  // how many entries have something; 0 when the time ran out
    NetError error;
};

// Waits until something the entries want happens or the timeout passes. A
// signal that interrupts the wait does not end it early.
WaitOutcome waitSockets(std::span<PollEntry> entries, std::chrono::microseconds timeout);

// Milliseconds left until the deadline, rounded up, 0 once it has passed.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline);

// Waits for one socket to become readable: 1 ready, 0 time out, -1 failure.
int waitReadable(SocketHandle socket, std::chrono::steady_clock::time_point deadline);
// The same for room to send (or a finished connect).
int waitWritable(SocketHandle socket, std::chrono::steady_clock::time_point deadline);

}  // namespace kweave::platform
