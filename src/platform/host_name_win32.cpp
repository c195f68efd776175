/*
 * Resolves this machine's own host name to the first IPv4 address getaddrinfo lists for it, after
 * Winsock has been started, since gethostname and getaddrinfo need it running.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "host_name.h"
#include "network_start.h"

namespace kweave::platform {

std::optional<Ipv4Bytes> hostNameAddress() {
    if (startNetwork().failed()) return std::nullopt;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &results) != 0 || results == nullptr) return std::nullopt;
    Ipv4Bytes ip{};
    // sin_addr is already in network order, the order Ipv4Bytes holds, so its four bytes are
    // copied as they are.
    std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr, 4);
    ::freeaddrinfo(results);
    return ip;
}

}  // namespace kweave::platform
