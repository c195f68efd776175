/*
 * Finds the netmask of the address the device link announces by matching it against the host's
 * IPv4 interface addresses, then tests device addresses against that subnet and writes it in
 * prefix or netmask form. Addresses are compared as 32-bit numbers with the first octet highest.
 */
#include "pc_subnet.h"

#include <bit>

#include "adapter_info.h"
#include "devicelink.h"
#include "network_settings.h"

namespace kweave::fleet {
namespace {

std::vector<InterfaceAddress> hostAddresses() {
    std::vector<InterfaceAddress> out;
    // When the adapter list cannot be had, value_or gives an empty list, so no interface matches
    // and the subnet comes out unknown.
    for (const platform::AdapterInfo& adapter :
         platform::systemAdapters().value_or(std::vector<platform::AdapterInfo>{})) {
        for (const platform::AdapterAddress& entry : adapter.ipv4) {
            // Addresses without a netmask are skipped, since they cannot define a subnet.
            if (entry.netmask) out.push_back({entry.address, *entry.netmask});
        }
    }
    return out;
}

uint32_t asNumber(const uint8_t bytes[4]) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

PcSubnet subnetOf(const Ipv4Bytes& localIp, const std::vector<InterfaceAddress>& interfaces) {
    for (const InterfaceAddress& entry : interfaces) {
        // All four octets must match; the first interface holding the address wins.
        if (entry.address == localIp) return {entry.address, entry.netmask, true};
    }
    return {localIp, {}, false};
}

PcSubnet currentPcSubnet() {
    Ipv4Bytes local{};
    IptvGetLocalIp(local.data());
    return subnetOf(local, hostAddresses());
}

bool inSubnet(const PcSubnet& subnet, const uint8_t ip[4]) {
    if (!subnet.known) return true;
    const uint32_t mask = asNumber(subnet.netmask.data());
    return (asNumber(ip) & mask) == (asNumber(subnet.address.data()) & mask);
}

std::string describeSubnet(const PcSubnet& subnet) {
    if (!subnet.known) return "unknown";
    const uint32_t mask = asNumber(subnet.netmask.data());
    const uint32_t network = asNumber(subnet.address.data()) & mask;
    const Ipv4Bytes networkBytes{static_cast<uint8_t>(network >> 24), static_cast<uint8_t>(network >> 16),
                                 static_cast<uint8_t>(network >> 8), static_cast<uint8_t>(network)};
    const int ones = std::popcount(mask);
    const bool contiguous = ones == 0 || mask == ~uint32_t{0} << (32 - ones);
    if (contiguous) return formatIpv4(networkBytes.data()) + "/" + std::to_string(ones);
    return formatIpv4(networkBytes.data()) + " netmask " + formatIpv4(subnet.netmask.data());
}

}  // namespace kweave::fleet
