// Ports and addresses the transport uses; production values until a program
// applies the test/demo override.
#pragma once

#include <optional>
#include <string>

#include "network_settings.h"

namespace kweave {

void setTransportSettings(const NetworkSettings& settings);
NetworkSettings transportSettings();

// Whether the PC's receiving socket of that kind (SocketTcp, SocketUdp) is
// open: after a start-up whose port was taken, it is not.
bool replySocketOpen(int socketKind);

// Where the current link's datagram commands leave from. A system sends a
// datagram to 255.255.255.255 out of one adapter only, the one its routing
// picks (Windows does, whatever adapter the devices are on); a socket bound
// to an adapter's address sends it out of that adapter. So discovery and the
// by-MAC commands are sent from the adapter the link is bound to, else from
// the address it announces: the devices' answers come back to that address
// and so through that adapter. The receiving sockets stay on every address
// unless the settings bind them. Unset while the link announces 0.0.0.0.
std::optional<Ipv4> sendingSource();

// Why the current link cannot send from its source: no adapter with an IPv4
// address is up, or none has the address any more (unplugged, or it lost its
// address). Empty when it can.
std::string sendingSourceProblem();

// True when a complete frame (or one that is certain to fail) ends within the
// bytes: a reply connection can then be closed without waiting for more.
bool containsFrameEnd(const uint8_t* bytes, int count);

}  // namespace kweave
