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
    if (address != nullptr) std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    return ip;
}

bool listed(const std::vector<NetworkAdapter>& adapters, const char* name) {
    return std::any_of(adapters.begin(), adapters.end(), [&](const NetworkAdapter& a) { return a.name == name; });
}

}  // namespace

std::vector<NetworkAdapter> upIpv4Adapters() {
    std::vector<NetworkAdapter> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return adapters;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
        if ((it->ifa_flags & IFF_UP) == 0 || listed(adapters, it->ifa_name)) continue;
        adapters.push_back({it->ifa_name, ipv4Of(it->ifa_addr), ipv4Of(it->ifa_netmask),
                            (it->ifa_flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(list);
    return adapters;
}

}  // namespace kweave
