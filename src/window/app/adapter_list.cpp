#include "adapter_list.h"

#include <net/if_arp.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "adapters.h"

namespace kweave::app {
namespace {

constexpr const char* kNoAddress = "0.0.0.0";

std::string sysfsPath(const std::string& name, const char* leaf) { return "/sys/class/net/" + name + "/" + leaf; }

int readSysfsType(const std::string& name) {
    std::ifstream in(sysfsPath(name, "type"));
    int type = -1;
    in >> type;
    return in ? type : -1;
}

bool hasWirelessDirectory(const std::string& name) {
    struct stat info {};
    return stat(sysfsPath(name, "wireless").c_str(), &info) == 0;
}

// "eth0:1" is a labelled address of eth0.
std::string baseName(const std::string& label) { return label.substr(0, label.find(':')); }

Adapter& adapterNamed(AdapterList& adapters, const std::string& name) {
    const auto found = std::find_if(adapters.begin(), adapters.end(),
                                    [&name](const Adapter& adapter) { return adapter.name == name; });
    if (found != adapters.end()) return *found;
    Adapter adapter;
    adapter.name = name;
    adapter.type = adapterTypeFromSysfs(readSysfsType(name), hasWirelessDirectory(name));
    adapters.push_back(adapter);
    return adapters.back();
}

}  // namespace

int adapterTypeFromSysfs(int sysfsType, bool wireless) {
    switch (sysfsType) {
        case ARPHRD_ETHER: return wireless ? AdapterIeee80211 : AdapterEthernet;
        case ARPHRD_LOOPBACK: return AdapterLoopback;
        case ARPHRD_PPP: return AdapterPpp;
        case ARPHRD_SLIP:
        case ARPHRD_CSLIP: return AdapterSlip;
        case ARPHRD_IEEE802_TR: return AdapterTokenRing;
        case ARPHRD_FDDI: return AdapterFddi;
        default: return wireless ? AdapterIeee80211 : AdapterOther;
    }
}

std::optional<AdapterList> listAdapters() {
    const std::optional<std::vector<InterfaceEntry>> entries = interfaceEntries();
    if (!entries) return std::nullopt;
    // The link-layer entries come first, one per interface in index order,
    // so every adapter gets its place before its addresses are attached.
    AdapterList adapters;
    for (const InterfaceEntry& entry : *entries) {
        Adapter& adapter = adapterNamed(adapters, baseName(entry.name));
        if (entry.ipv4) adapter.addresses.push_back(formatIpv4(entry.address.data()));
    }
    for (Adapter& adapter : adapters)
        if (adapter.addresses.empty()) adapter.addresses.push_back(kNoAddress);
    return adapters;
}

}  // namespace kweave::app
