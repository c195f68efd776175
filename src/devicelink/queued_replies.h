// Replies that are already waiting on the PC's UDP socket before a by-MAC
// request goes out cannot answer that request: they are late answers to
// earlier requests, or junk. Reading them as replies would hand one device's
// value to a request for another.
#pragma once

#include <chrono>
#include <cstdint>

#include "link_context.h"

namespace kweave {

// Reads and drops every datagram queued on the UDP reply socket, without
// waiting. Returns how many were dropped. Call with dataIo held.
int DiscardQueuedDatagrams(LinkContext& link);

// Waits until the deadline for one datagram on the UDP reply socket that is
// not a command and reads it: its length, or 0 when none came in time or the
// socket failed. Call with dataIo held.
int AwaitDatagram(LinkContext& link, uint8_t* buffer, int size, std::chrono::steady_clock::time_point deadline);

// One DataRead on a link whose sockets the caller holds (socketsInUse): by
// IP the caller also holds the turn of the address it reads from (turn), by
// MAC dataIo (turn nullptr).
int readReply(LinkContext& link, int kind, uint8_t* buffer, int size, const AddressTurn* turn);

}  // namespace kweave
