#include "address_check.h"

#include "devicelink.h"

namespace kweave::core {

namespace {

uint32_t toNumber(const Ipv4Octets& octets) {
    return (uint32_t{octets[0]} << 24) | (uint32_t{octets[1]} << 16) | (uint32_t{octets[2]} << 8) | uint32_t{octets[3]};
}

}  // namespace

AddressProblem deviceAddressProblem(const Ipv4Octets& address, const Ipv4Octets& netmask, bool loopbackAllowed) {
    const uint32_t value = toNumber(address);
    if (value == 0) return AddressProblem::Unspecified;
    if (value == 0xFFFFFFFFu) return AddressProblem::Reserved;
    if (address[0] == 127 && !loopbackAllowed) return AddressProblem::Loopback;
    if ((address[0] & 0xF0) == 224) return AddressProblem::Multicast;
    if ((address[0] & 0xF0) == 240) return AddressProblem::Reserved;

    // A /31 link has two host addresses and a /32 one; neither has a network
    // or broadcast address. A mask with holes has no host part to speak of:
    // the netmask's own check refuses it.
    const uint32_t mask = toNumber(netmask);
    if (!isContiguousNetmask(netmask)) return AddressProblem::None;
    const uint32_t hostBits = ~mask;
    if (hostBits <= 1) return AddressProblem::None;
    if ((value & hostBits) == 0) return AddressProblem::Network;
    if ((value & hostBits) == hostBits) return AddressProblem::Broadcast;
    return AddressProblem::None;
}

bool isContiguousNetmask(const Ipv4Octets& netmask) {
    const uint32_t hostBits = ~toNumber(netmask);
    // The host part is a run of low one bits exactly when adding one to it
    // leaves no bit in common with it.
    return (hostBits & (hostBits + 1)) == 0;
}

std::string addressProblemText(AddressProblem problem) {
    switch (problem) {
        case AddressProblem::None: return {};
        case AddressProblem::Unspecified: return "is the unspecified address";
        case AddressProblem::Loopback: return "is a loopback address";
        case AddressProblem::Multicast: return "is a multicast address";
        case AddressProblem::Reserved: return "is a reserved address";
        case AddressProblem::Network: return "is the network address of its subnet";
        case AddressProblem::Broadcast: return "is the broadcast address of its subnet";
    }
    return {};
}

std::optional<AddressFault> fixedAddressFault(const Ipv4Octets& address, const Ipv4Octets& netmask,
                                              const Ipv4Octets& gateway, bool loopbackAllowed) {
    const AddressProblem own = deviceAddressProblem(address, netmask, loopbackAllowed);
    if (own != AddressProblem::None) return AddressFault{AddressField::Address, addressProblemText(own)};
    const uint32_t mask = toNumber(netmask);
    if (mask == 0 || !isContiguousNetmask(netmask))
        return AddressFault{AddressField::Netmask, "is not a valid netmask"};
    const uint32_t via = toNumber(gateway);
    if (via == 0) return std::nullopt;
    const AddressProblem router = deviceAddressProblem(gateway, netmask, loopbackAllowed);
    if (router != AddressProblem::None) return AddressFault{AddressField::Gateway, addressProblemText(router)};
    // A gateway the device cannot reach directly is no way out of its subnet.
    if ((via & mask) != (toNumber(address) & mask))
        return AddressFault{AddressField::Gateway, "is not in the subnet of the IP address"};
    return std::nullopt;
}

bool loopbackAddressesAllowed() {
    uint8_t local[4] = {};
    IptvGetLocalIp(local);
    return local[0] == 127;
}

}  // namespace kweave::core
