#include "adapter_list.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace kweave::app {
namespace {

constexpr const char* kNoAddress = "0.0.0.0";

std::string sysfsPath(const std::string& name, const char* leaf) {
    return "/sys/class/net/" + name + "/" + leaf;
}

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
std::string baseName(const char* label) {
    const std::string name(label);
    return name.substr(0, name.find(':'));
}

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

std::string dottedText(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    return text;
}

}  // namespace

int adapterTypeFromSysfs(int sysfsType, bool wireless) {
    switch (sysfsType) {
    case ARPHRD_ETHER:
        return wireless ? AdapterIeee80211 : AdapterEthernet;
    case ARPHRD_LOOPBACK:
        return AdapterLoopback;
    case ARPHRD_PPP:
        return AdapterPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
        return AdapterSlip;
    case ARPHRD_IEEE802_TR:
        return AdapterTokenRing;
    case ARPHRD_FDDI:
        return AdapterFddi;
    default:
        return wireless ? AdapterIeee80211 : AdapterOther;
    }
}

std::optional<AdapterList> listAdapters() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    // The link-layer entries come first, one per interface in index order,
    // so every adapter gets its place before its addresses are attached.
    AdapterList adapters;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        Adapter& adapter = adapterNamed(adapters, baseName(it->ifa_name));
        if (it->ifa_addr != nullptr && it->ifa_addr->sa_family == AF_INET)
            adapter.addresses.push_back(dottedText(it->ifa_addr));
    }
    freeifaddrs(list);
    for (Adapter& adapter : adapters)
        if (adapter.addresses.empty()) adapter.addresses.push_back(kNoAddress);
    return adapters;
}

}  // namespace kweave::app
