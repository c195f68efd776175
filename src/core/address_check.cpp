#include "address_check.h"

#include "devicelink.h"

namespace kweave::core {

// Filled in with the Setup Ip checks.
AddressProblem deviceAddressProblem(const Ipv4Octets&, const Ipv4Octets&, bool) { return AddressProblem::None; }

bool isContiguousNetmask(const Ipv4Octets&) { return true; }

std::string addressProblemText(AddressProblem) { return {}; }

bool loopbackAddressesAllowed() {
    uint8_t local[4] = {};
    IptvGetLocalIp(local);
    return local[0] == 127;
}

}  // namespace kweave::core
