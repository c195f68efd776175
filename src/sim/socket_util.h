// Small POSIX socket helpers for the device thread: an owning descriptor and
// the few socket set-ups the simulated devices need. Everything is
// non-blocking so one slow peer never stalls the other devices.
#pragma once

#include <netinet/in.h>

#include <string>
#include <utility>
#include <vector>

#include "simulator.h"

namespace kweave::sim {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

sockaddr_in makeAddress(Ipv4 ip, uint16_t port);
Ipv4 addressOf(const sockaddr_in& address);
std::string describeEndpoint(Ipv4 ip, uint16_t port);  // "127.0.0.2:9001"

// A listening TCP socket with SO_REUSEADDR and the largest backlog the
// kernel allows; invalid with a reason on failure.
Fd openTcpListener(Ipv4 ip, uint16_t port, std::string* error);
// The shared UDP socket on which the broadcast commands arrive.
Fd openUdpReceiver(Ipv4 ip, uint16_t port, std::string* error);
// One datagram from `from` (any port); false when it could not be sent.
bool sendDatagramFrom(Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes);
// An unbound UDP socket that sends datagrams from any local address
// (sendDatagramVia): replies of many devices leave back to back without a
// socket of their own each.
Fd openUdpSender(std::string* error);
// One datagram from `from` (a local address) through a socket of
// openUdpSender(); false when it could not be sent.
bool sendDatagramVia(int sender, Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes);
// A non-blocking connect from `from` to the peer, started but maybe not yet
// finished; invalid when it failed at once.
Fd startConnectFrom(Ipv4 from, Ipv4 to, uint16_t port);

}  // namespace kweave::sim
