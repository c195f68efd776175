// Which IPv4 addresses a device can be given: an address the operator types
// for a device must be one a single host can hold on its subnet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kweave::core {

using Ipv4Octets = std::array<uint8_t, 4>;

enum class AddressProblem {
    None,
    Unspecified,  // 0.0.0.0
    Loopback,     // 127.0.0.0/8, unless loopback addresses are allowed
    Multicast,    // 224.0.0.0/4
    Reserved,     // 240.0.0.0/4 and 255.255.255.255
    Network,      // the subnet's own address (host bits all zero)
    Broadcast,    // the subnet's broadcast address (host bits all one)
};

// Why address cannot be a device's address on the subnet of netmask; None
// when it can. With a netmask of 31 or 32 bits there is no network or
// broadcast address to avoid.
AddressProblem deviceAddressProblem(const Ipv4Octets& address, const Ipv4Octets& netmask, bool loopbackAllowed);

// Whether netmask is a run of one bits followed by zero bits.
bool isContiguousNetmask(const Ipv4Octets& netmask);

// The problem as the end of a sentence: "is the broadcast address of its
// subnet", "is a multicast address", ...; empty for None.
std::string addressProblemText(AddressProblem problem);

enum class AddressField { Address, Netmask, Gateway };

struct AddressFault {
    AddressField field;
    std::string problem;  // the end of a sentence about the field's value, as addressProblemText
};

// The first of a device's fixed address, netmask and gateway, in that order,
// that it cannot be given: an address a host cannot hold on its subnet, a
// netmask that is not ones then zeros (or has no one bits), a gateway that
// is no host's address or lies outside the device's subnet. A gateway of
// 0.0.0.0 means none and passes.
std::optional<AddressFault> fixedAddressFault(const Ipv4Octets& address, const Ipv4Octets& netmask,
                                              const Ipv4Octets& gateway, bool loopbackAllowed);

// True while the link announces a loopback address (the test and demo
// override): simulated devices live on 127.0.0.0/8 and may be given such
// addresses there; on a real LAN a loopback address is never a device's.
bool loopbackAddressesAllowed();

}  // namespace kweave::core
