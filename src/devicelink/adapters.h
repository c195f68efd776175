// The PC's network adapters that are up and hold an IPv4 address, in the
// system's order. A link per adapter reaches the devices on that adapter's
// LAN (one VLAN interface each, for instance).
#pragma once

#include <string>
#include <vector>

#include "network_settings.h"

namespace kweave {

struct NetworkAdapter {
    std::string name;  // "eth0", "eth0.20", "lo", "eth0:1" for a labelled address; on Windows the friendly name
    Ipv4 address{};    // the adapter's first IPv4 address
    Ipv4 netmask{};
    bool loopback = false;
};

// One entry per adapter that is up, loopback included.
std::vector<NetworkAdapter> upIpv4Adapters();

}  // namespace kweave
