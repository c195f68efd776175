// Socket calls a stand-in peer needs beyond what the link makes: who sent a
// datagram, and writes that leave at once. Tests play devices and PCs with
// them.
#pragma once

#include <cstddef>

#include "socket.h"

namespace kweave::platform {

struct ReceivedDatagram {
    IoResult result;
    Endpoint from;  // the sender's address and port
};
// One datagram and its sender. Blocking::No returns WouldBlock at once when
// none is queued.
ReceivedDatagram receiveFrom(SocketHandle socket, void* buffer, std::size_t size, Blocking wait);

// Each send on this TCP socket leaves at once, not held back to be joined
// with the next (Nagle's algorithm off).
NetError sendWithoutDelay(SocketHandle socket);

}  // namespace kweave::platform
