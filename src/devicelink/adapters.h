// The PC's network adapters that are up and hold an IPv4 address, in the
// kernel's order. A link per adapter reaches the devices on that adapter's
// LAN (one VLAN interface each, for instance).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network_settings.h"

namespace kweave {

struct NetworkAdapter {
    std::string name;  // "eth0", "eth0.20", "lo"
    Ipv4 address{};    // the adapter's first IPv4 address
    Ipv4 netmask{};
    bool loopback = false;
};

// One entry per adapter that is up, loopback included.
std::vector<NetworkAdapter> upIpv4Adapters();

// What the kernel lists for the PC's interfaces, entry by entry in its
// order: an interface's link-layer entry comes first, then one entry per
// address. The one walk over that list every other view of the adapters is
// made from.
struct InterfaceEntry {
    std::string name;   // as listed: "eth0", "eth0:1" for a labelled address
    bool ipv4 = false;  // the entry holds an IPv4 address (and, when known, its netmask)
    Ipv4 address{};
    std::optional<Ipv4> netmask;
    bool up = false;
    bool loopback = false;
};

// Nothing when the system cannot list its interfaces.
std::optional<std::vector<InterfaceEntry>> interfaceEntries();

}  // namespace kweave
