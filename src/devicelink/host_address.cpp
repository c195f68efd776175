/*
 * Picks the PC's IPv4 address: the host name's address if usable, else the first usable address of
 * an up, non-loopback adapter, else 0.0.0.0.
 */
#include "host_address.h"

#include "adapters.h"
#include "host_name.h"

namespace kweave::transport {
namespace {

bool usable(const Ipv4& ip) { return ip != Ipv4{} && ip[0] != 127; }

Ipv4 resolveHostName() { return platform::hostNameAddress().value_or(Ipv4{}); }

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
