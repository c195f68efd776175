// Ports and addresses the transport uses; production values until a program
// applies the test/demo override.
#pragma once

#include "network_settings.h"

namespace kweave {

void setTransportSettings(const NetworkSettings& settings);
NetworkSettings transportSettings();

// Whether the PC's receiving socket of that kind (SocketTcp, SocketUdp) is
// open: after a start-up whose port was taken, it is not.
bool replySocketOpen(int socketKind);

// True when a complete frame (or one that is certain to fail) ends within the
// bytes: a reply connection can then be closed without waiting for more.
bool containsFrameEnd(const uint8_t* bytes, int count);

}  // namespace kweave
