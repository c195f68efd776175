// The PC's network adapters as the system lists them, in its order: the one
// walk every view of the adapters (the window's adapter choice, the PC's
// subnet, the command line's --interface and --all-adapters) is made from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net_types.h"

namespace kweave::platform {

// Type numbers as network management numbers them (IANA ifType), the same on
// every system.
enum IfType : int {
    kIfTypeOther = 1,
    kIfTypeEthernet = 6,
    kIfTypeTokenRing = 9,
    kIfTypeFddi = 15,
    kIfTypePpp = 23,
    kIfTypeLoopback = 24,
    kIfTypeSlip = 28,
    kIfTypeIeee80211 = 71,
};

enum class AdapterKind { Ethernet, WiFi, Loopback, Other };

struct AdapterAddress {
    // The name the address is listed under: on Linux the interface's label
    // ("eth0", or "eth0:1" for a labelled extra address); on Windows the
    // adapter's friendly name.
    std::string label;
    Ipv4Bytes address{};
    std::optional<Ipv4Bytes> netmask;  // nothing when the system gave none
};

struct AdapterInfo {
    std::string name;          // the system's name: "eth0"; on Windows the adapter's GUID name
    std::string friendlyName;  // what a person calls it: "Ethernet 2" on Windows, the name on Linux
    int ifType = kIfTypeOther;
    AdapterKind kind = AdapterKind::Other;
    bool up = false;
    std::vector<AdapterAddress> ipv4;  // in the system's order, maybe none
};

// Nothing when the system cannot list its adapters.
std::optional<std::vector<AdapterInfo>> systemAdapters();

// The kind an ifType number stands for.
AdapterKind kindOfIfType(int ifType);

// Maps a Linux interface to its ifType: sysfsType is the content of
// /sys/class/net/<if>/type (ARPHRD_*), wireless whether the interface has a
// wireless directory there.
int ifTypeFromSysfs(int sysfsType, bool wireless);

}  // namespace kweave::platform
