// Loopback plumbing for the benchmarks: free ports and small blocking socket
// helpers on the platform's sockets, so the raw baselines measure the same
// system calls the link makes on each system. Everything stays on
// 127.0.0.0/8.
#pragma once

#include <array>
#include <cstdint>

#include "socket.h"

namespace kweave::bench {

using Ipv4 = std::array<uint8_t, 4>;
using platform::Socket;

// A listening TCP socket on address:port (port 0 = any); invalid on failure.
Socket listenOn(const Ipv4& address, uint16_t port);
uint16_t localPort(const Socket& socket);
// A connected TCP socket; invalid on failure.
Socket connectTo(const Ipv4& address, uint16_t port);
// The next connection, after waiting up to waitMs for one; invalid when
// none came.
Socket acceptWithin(const Socket& listener, int waitMs);
// The next connection, waiting as long as it takes; invalid on failure.
Socket acceptNext(const Socket& listener);
bool sendAll(const Socket& socket, const uint8_t* bytes, int count);
bool receiveExactly(const Socket& socket, uint8_t* bytes, int count);

}  // namespace kweave::bench
