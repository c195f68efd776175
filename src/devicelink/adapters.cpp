/*
 * Lists the adapters that are up by walking the platform's adapter information, adding one entry
 * per IPv4 address label and skipping labels already listed.
 */
#include "adapters.h"

#include <algorithm>

#include "adapter_info.h"

namespace kweave {
namespace {

bool listed(const std::vector<NetworkAdapter>& adapters, const std::string& name) {
    return std::any_of(adapters.begin(), adapters.end(), [&](const NetworkAdapter& a) { return a.name == name; });
}

}  // namespace

std::vector<NetworkAdapter> upIpv4Adapters() {
    std::vector<NetworkAdapter> adapters;
    const auto system = platform::systemAdapters();
    // When the system's adapter list cannot be had, the result is empty, the same as having no
    // adapters.
    if (!system) return adapters;
    for (const platform::AdapterInfo& adapter : *system) {
        if (!adapter.up) continue;
        for (const platform::AdapterAddress& address : adapter.ipv4) {
            if (listed(adapters, address.label)) continue;
            // An address without a netmask gets a default-constructed Ipv4.
            adapters.push_back({address.label, address.address, address.netmask.value_or(Ipv4{}),
                                adapter.kind == platform::AdapterKind::Loopback});
        }
    }
    return adapters;
}

}  // namespace kweave
