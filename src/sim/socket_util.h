// The few socket set-ups the simulated devices need, on the platform's
// sockets. Everything is non-blocking so one slow peer never stalls the
// other devices.
#pragma once

#include <string>
#include <vector>

#include "simulator.h"
#include "socket.h"

namespace kweave::sim {

using platform::Socket;

std::string describeEndpoint(Ipv4 ip, uint16_t port);  // "127.0.0.2:9001"

// A listening TCP socket with the largest backlog the system allows; invalid
// with a reason on failure.
Socket openTcpListener(Ipv4 ip, uint16_t port, std::string* error);
// The shared UDP socket on which the broadcast commands arrive.
Socket openUdpReceiver(Ipv4 ip, uint16_t port, std::string* error);
// One datagram from `from` (any port); false when it could not be sent.
bool sendDatagramFrom(Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes);
// An unbound UDP socket that sends datagrams from any local address
// (sendDatagramVia): replies of many devices leave back to back without a
// socket of their own each.
Socket openUdpSender(std::string* error);
// One datagram from `from` (a local address) through a socket of
// openUdpSender(); false when it could not be sent.
bool sendDatagramVia(const Socket& sender, Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes);
// A non-blocking connect from `from` to the peer, started but maybe not yet
// finished; invalid when it failed at once.
Socket startConnectFrom(Ipv4 from, Ipv4 to, uint16_t port);

}  // namespace kweave::sim
