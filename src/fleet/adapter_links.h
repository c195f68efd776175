// One device link per chosen adapter, each announcing that adapter's address
// and sending and receiving on it alone, so one PC reaches the devices of
// several LANs (VLAN interfaces) at once. A scan runs on all of them side by
// side; each device found is then talked to through its adapter's link.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adapters.h"
#include "devicelink.h"
#include "link_context.h"
#include "network_settings.h"

namespace kweave::fleet {

class AdapterLinks {
public:
    AdapterLinks() = default;
    ~AdapterLinks();
    AdapterLinks(const AdapterLinks&) = delete;
    AdapterLinks& operator=(const AdapterLinks&) = delete;

    // Starts a link on each adapter with the ports and broadcast of
    // settings; the adapter's address replaces the announced one. 0, or 1
    // after printing which adapter's reply ports could not be opened.
    int open(const std::vector<NetworkAdapter>& adapters, const NetworkSettings& settings, std::FILE* err);

    // Scans on every adapter at once: transmitters first, then receivers,
    // each sorted as one scan sorts them. A device that answers on two
    // adapters is listed once, with the first adapter.
    std::vector<DeviceEntry> scan(int seconds);

    // The link and the adapter name of a device the scan found (by its
    // MAC); null and "" for any other.
    LinkContext* linkFor(const DeviceEntry& device) const;
    std::string adapterOf(const DeviceEntry& device) const;
    // The address and netmask of the adapter that found the device.
    const NetworkAdapter* adapterFor(const DeviceEntry& device) const;

private:
    struct Link {
        NetworkAdapter adapter;
        std::unique_ptr<LinkContext> context;
    };
    const Link* linkOf(const DeviceEntry& device) const;

    std::vector<Link> links_;
    std::map<std::string, size_t> adapterByMac_;  // filled by scan
};

}  // namespace kweave::fleet
