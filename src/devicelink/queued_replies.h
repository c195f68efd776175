// Replies that are already waiting on the PC's UDP socket before a by-MAC
// request goes out cannot answer that request: they are late answers to
// earlier requests, or junk. Reading them as replies would hand one device's
// value to a request for another.
#pragma once

#include <chrono>
#include <cstdint>

namespace kweave {

// Reads and drops every datagram queued on the UDP reply socket, without
// waiting. Returns how many were dropped. Call with DataIo held.
int DiscardQueuedDatagrams();

// Waits until the deadline for one datagram on the UDP reply socket that is
// not a command and reads it: its length, or 0 when none came in time or the
// socket failed. Call with DataIo held.
int AwaitDatagram(uint8_t* buffer, int size, std::chrono::steady_clock::time_point deadline);

}  // namespace kweave
