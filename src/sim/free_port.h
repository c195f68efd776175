// Free port numbers for the loopback override, found by binding port 0.
#pragma once

#include <cstdint>

#include "socket.h"

namespace kweave::sim {

// A port number that is free for TCP and for UDP on every local address, so
// one number serves a TCP,UDP pair (the device link binds 0.0.0.0).
uint16_t freePortPair();
// A free pair that is not `taken`: when ports are scarce the kernel hands out
// the port it just gave again, and two roles must not share one.
uint16_t freePortPairOtherThan(uint16_t taken);

// Keeps a port taken on every local address (a listening TCP socket or a
// bound UDP socket) for its lifetime. held() is false when someone else has
// it already, which serves the same purpose.
class PortHolder {
public:
    enum Kind { Tcp, Udp };
    PortHolder(Kind kind, uint16_t port);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool held() const { return socket_.valid(); }

private:
    platform::Socket socket_;
};

}  // namespace kweave::sim
