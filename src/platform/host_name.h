// What this PC's own host name resolves to.
#pragma once

#include <optional>

#include "net_types.h"

namespace kweave::platform {

// The first IPv4 address of the host name; nothing when it has none.
std::optional<Ipv4Bytes> hostNameAddress();

}  // namespace kweave::platform
