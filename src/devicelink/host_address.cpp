#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include "host_address.h"

namespace kweave::transport {
namespace {

Ipv4 toIpv4(const sockaddr_in* address) {
    Ipv4 ip{};
    std::memcpy(ip.data(), &address->sin_addr, 4);
    return ip;
}

bool usable(const Ipv4& ip) { return ip != Ipv4{} && ip[0] != 127; }

Ipv4 resolveHostName() {
    char name[255] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &results) != 0 || results == nullptr) return {};
    const Ipv4 ip = toIpv4(reinterpret_cast<const sockaddr_in*>(results->ai_addr));
    freeaddrinfo(results);
    return ip;
}

Ipv4 firstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    Ipv4 found{};
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
        if ((it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const Ipv4 ip = toIpv4(reinterpret_cast<const sockaddr_in*>(it->ifa_addr));
        if (usable(ip)) {
            found = ip;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

Ipv4 hostAddress() {
    const Ipv4 byName = resolveHostName();
    if (usable(byName)) return byName;
    return firstInterfaceAddress();
}

}  // namespace kweave::transport
