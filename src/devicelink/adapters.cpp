#include "adapters.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace kweave {
namespace {

Ipv4 ipv4Of(const sockaddr* address) {
    Ipv4 ip{};
    std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    return ip;
}

bool listed(const std::vector<NetworkAdapter>& adapters, const std::string& name) {
    return std::any_of(adapters.begin(), adapters.end(), [&](const NetworkAdapter& a) { return a.name == name; });
}

}  // namespace

std::optional<std::vector<InterfaceEntry>> interfaceEntries() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceEntry> entries;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        InterfaceEntry& entry = entries.emplace_back();
        entry.name = it->ifa_name;
        entry.up = (it->ifa_flags & IFF_UP) != 0;
        entry.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        entry.ipv4 = it->ifa_addr != nullptr && it->ifa_addr->sa_family == AF_INET;
        if (!entry.ipv4) continue;
        entry.address = ipv4Of(it->ifa_addr);
        if (it->ifa_netmask != nullptr) entry.netmask = ipv4Of(it->ifa_netmask);
    }
    freeifaddrs(list);
    return entries;
}

std::vector<NetworkAdapter> upIpv4Adapters() {
    std::vector<NetworkAdapter> adapters;
    for (const InterfaceEntry& entry : interfaceEntries().value_or(std::vector<InterfaceEntry>{})) {
        if (!entry.ipv4 || !entry.up || listed(adapters, entry.name)) continue;
        adapters.push_back({entry.name, entry.address, entry.netmask.value_or(Ipv4{}), entry.loopback});
    }
    return adapters;
}

}  // namespace kweave
