#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include "adapters.h"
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
    for (const NetworkAdapter& adapter : upIpv4Adapters()) {
        if (!adapter.loopback && usable(adapter.address)) return adapter.address;
    }
    return {};
}

}  // namespace

Ipv4 hostAddress() {
    const Ipv4 byName = resolveHostName();
    if (usable(byName)) return byName;
    return firstInterfaceAddress();
}

}  // namespace kweave::transport
