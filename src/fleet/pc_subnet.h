// The subnet of the address the PC announces to the devices. A device
// outside it cannot be reached by IPv4 address, only by MAC (broadcast).
#pragma once

#include <string>
#include <vector>

#include "value_text.h"

namespace kweave::fleet {

struct PcSubnet {
    Ipv4Bytes address{};
    Ipv4Bytes netmask{};
    bool known = false;  // false when no interface holds the announced address
};

struct InterfaceAddress {
    Ipv4Bytes address{};
    Ipv4Bytes netmask{};
};

// The subnet of localIp among the host's interface addresses.
PcSubnet subnetOf(const Ipv4Bytes& localIp, const std::vector<InterfaceAddress>& interfaces);
// The same for the address the running device link announces.
PcSubnet currentPcSubnet();

// True when ip lies in the subnet, and when the subnet is unknown (nothing
// is then held against a device).
bool inSubnet(const PcSubnet& subnet, const uint8_t ip[4]);

// "192.168.1.0/24", or "192.168.1.0 netmask 255.255.0.255" for a mask with
// holes.
std::string describeSubnet(const PcSubnet& subnet);

}  // namespace kweave::fleet
