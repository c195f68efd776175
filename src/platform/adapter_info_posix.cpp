// The adapters from getifaddrs, typed from /sys/class/net (Linux).
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "adapter_info.h"

namespace kweave::platform {
namespace {

// Joins the interface name and a leaf under /sys/class/net: "eth0" and "type" give
// /sys/class/net/eth0/type.
std::string sysfsPath(const std::string& name, const char* leaf) { return "/sys/class/net/" + name + "/" + leaf; }

int readSysfsType(const std::string& name) {
    std::ifstream in(sysfsPath(name, "type"));
    int type = -1;
    in >> type;
    // -1 when the file cannot be opened or holds no number; ifTypeFromSysfs then takes its default
    // case and gives Other, or IEEE 802.11 when wireless.
    return in ? type : -1;
}

bool hasWirelessDirectory(const std::string& name) {
    struct stat info {};
    // True when stat succeeds on the wireless entry, whatever kind of entry it is.
    return ::stat(sysfsPath(name, "wireless").c_str(), &info) == 0;
}

Ipv4Bytes ipv4Of(const sockaddr* address) {
    Ipv4Bytes ip{};
    std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    return ip;
}

// "eth0:1" is a labelled address of eth0.
std::string baseName(const std::string& label) { return label.substr(0, label.find(':')); }

// Returns the adapter of that name, appending it on first sight; type, kind and up state come from
// the flags of the first entry seen for the name, and later entries' flags are ignored. The
// reference is valid only until the next append.
AdapterInfo& adapterNamed(std::vector<AdapterInfo>& adapters, const std::string& name, unsigned flags) {
    const auto found = std::find_if(adapters.begin(), adapters.end(),
                                    [&name](const AdapterInfo& adapter) { return adapter.name == name; });
    if (found != adapters.end()) return *found;
    AdapterInfo& adapter = adapters.emplace_back();
    adapter.name = name;
    adapter.friendlyName = name;
    adapter.ifType = ifTypeFromSysfs(readSysfsType(name), hasWirelessDirectory(name));
    // The loopback flag decides before the sysfs type.
    adapter.kind = (flags & IFF_LOOPBACK) != 0 ? AdapterKind::Loopback : kindOfIfType(adapter.ifType);
    adapter.up = (flags & IFF_UP) != 0;
    return adapter;
}

}  // namespace

std::optional<std::vector<AdapterInfo>> systemAdapters() {
    ifaddrs* list = nullptr;
    // Nothing only when getifaddrs fails.
    if (::getifaddrs(&list) != 0) return std::nullopt;
    // The link-layer entries come first, one per interface in index order,
    // so every adapter gets its place before its addresses are attached.
    std::vector<AdapterInfo> adapters;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        // Runs before the family check, so an interface without an IPv4 address still becomes an
        // adapter; "eth0:1" folds into eth0.
        AdapterInfo& adapter = adapterNamed(adapters, baseName(it->ifa_name), it->ifa_flags);
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
        AdapterAddress& address = adapter.ipv4.emplace_back();
        // The label keeps the alias, so an extra address shows as "eth0:1" inside the eth0
        // adapter.
        address.label = it->ifa_name;
        address.address = ipv4Of(it->ifa_addr);
        // Without a netmask from the system, the address keeps none.
        if (it->ifa_netmask != nullptr) address.netmask = ipv4Of(it->ifa_netmask);
    }
    ::freeifaddrs(list);
    return adapters;
}

}  // namespace kweave::platform
