// The machine's network adapters as the start-up sees them: kernel order,
// each with a type number and its IPv4 addresses as dotted text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kweave::app {

// Type numbers as network management numbers them (ifType), so the choice
// and its diagnostic lines read the same on every platform.
enum AdapterType : int {
    AdapterOther = 1,
    AdapterEthernet = 6,
    AdapterTokenRing = 9,
    AdapterFddi = 15,
    AdapterPpp = 23,
    AdapterLoopback = 24,
    AdapterSlip = 28,
    AdapterIeee80211 = 71,
};

struct Adapter {
    std::string name;
    int type = AdapterOther;
    std::vector<std::string> addresses;  // in order; "0.0.0.0" alone when it has none
};

using AdapterList = std::vector<Adapter>;

// The real adapters (getifaddrs plus /sys/class/net); nullopt when the
// system cannot list them.
std::optional<AdapterList> listAdapters();

// Maps a Linux interface to its type number: sysfsType is the content of
// /sys/class/net/<if>/type (ARPHRD_*), wireless whether the interface has
// a wireless directory there.
int adapterTypeFromSysfs(int sysfsType, bool wireless);

}  // namespace kweave::app
