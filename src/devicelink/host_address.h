#pragma once

#include "network_settings.h"

namespace kweave::transport {

// The PC's address from its host name, or from the first non-loopback IPv4
// interface that is up when the name resolves to nothing or to loopback (as
// Debian's 127.0.1.1 does). 0.0.0.0 when there is none.
Ipv4 hostAddress();

}  // namespace kweave::transport
