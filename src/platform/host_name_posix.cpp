/*
 * Looks up this machine's own host name and returns the first IPv4 address getaddrinfo gives for
 * it, or nothing when either step fails.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include "host_name.h"

namespace kweave::platform {

std::optional<Ipv4Bytes> hostNameAddress() {
    char name[255] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating zero even when the name is
    // cut short.
    if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &results) != 0 || results == nullptr) return std::nullopt;
    Ipv4Bytes ip{};
    std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr, 4);
    ::freeaddrinfo(results);
    return ip;
}

}  // namespace kweave::platform
