// Loopback plumbing for the benchmarks: free ports and small blocking socket
// helpers. Everything stays on 127.0.0.0/8.
#pragma once

#include <array>
#include <cstdint>

namespace kweave::bench {

using Ipv4 = std::array<uint8_t, 4>;

// A listening TCP socket on address:port (port 0 = any); -1 on failure.
int listenOn(const Ipv4& address, uint16_t port);
uint16_t localPort(int fd);
// A connected TCP socket; -1 on failure.
int connectTo(const Ipv4& address, uint16_t port);
bool sendAll(int fd, const uint8_t* bytes, int count);
bool receiveExactly(int fd, uint8_t* bytes, int count);

}  // namespace kweave::bench
