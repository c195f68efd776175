// Changing a device's IPv4 configuration: what is sent, in which order, when
// the device restarts, and what address it answers at afterwards. Every
// command goes by MAC to the broadcast address, so a device outside the
// PC's subnet (or with an address no one knows) can still be set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kweave::core {

using IpConfig = std::array<uint8_t, 12>;  // address, netmask, gateway; first octet first

// A device's configuration as the by-MAC commands report it; each part only
// when the device answered its request.
struct IpConfigByMac {
    std::optional<IpConfig> addresses;
    std::optional<int> dhcp;  // as the device reports it (see the DHCP setting's meaning)
};

// Reads the addresses, then (while keepGoing, when given, still says so)
// the DHCP mode, by MAC at the broadcast address. The by-MAC address
// commands exist in the receiver family only; every device understands them.
IpConfigByMac readIpConfigByMac(const std::array<uint8_t, 6>& mac, const std::function<bool()>& keepGoing = {});

struct IpChange {
    std::array<uint8_t, 6> mac{};
    std::optional<IpConfig> addresses;  // fixed addresses to set
    std::optional<bool> dhcp;           // DHCP mode to set
    bool reboot = false;                // restart the device after the changes
};

// What an edit of the device's configuration sends: each part that differs
// from what was read from the device. New addresses only take effect after
// a restart, so they bring the reboot with them.
IpChange ipChangeFromEdit(const std::array<uint8_t, 6>& mac, const IpConfig& shownAddresses, bool shownDhcp,
                          const IpConfig& addresses, bool dhcp);

enum class IpChangeProblem {
    None,
    NothingToChange,
    FixedAddressesWithDhcp,  // fixed addresses and DHCP on contradict each other
};

// Whether a change asked for outright (not from an edit) makes sense.
IpChangeProblem checkIpChange(const IpChange& change);

enum class IpStep { Addresses, Dhcp, Reboot };

// When a step fails: go on with the rest, or leave the device as it is.
enum class AfterFailure { Continue, Stop };

struct IpChangeResult {
    std::vector<IpStep> confirmed;  // in the order sent
    std::vector<IpStep> failed;

    bool wasConfirmed(IpStep step) const;
    bool wasFailed(IpStep step) const;
};

// Told before a step is sent and when it failed.
struct IpChangeReport {
    std::function<void(IpStep)> sending;
    std::function<void(IpStep)> failed;
};

// Sends the addresses, then the DHCP mode, then the reboot, each only when
// the change asks for it. The reboot is never sent after addresses the
// device did not confirm: it would restart the device on its old ones. With
// AfterFailure::Stop nothing follows a failed step, so a device is never
// restarted half-configured.
IpChangeResult applyIpChange(const IpChange& change, AfterFailure afterFailure, const IpChangeReport& report = {});

// The fixed address the device answers at once the change is through: the
// new one, when the device took it and DHCP is off afterwards (dhcpOnAfter
// is the mode it then has); nothing when its address stays as it was or is
// the DHCP server's to give.
std::optional<std::array<uint8_t, 4>> newFixedAddress(const IpChange& change, const IpChangeResult& result,
                                                      bool dhcpOnAfter);

}  // namespace kweave::core
