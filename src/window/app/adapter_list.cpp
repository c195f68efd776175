/*
 * Converts the platform's adapter listing into an AdapterList in the system's order, with each
 * IPv4 address as dotted text; a failed listing gives nullopt.
 */
#include "adapter_list.h"

#include "network_settings.h"

namespace kweave::app {
namespace {

constexpr const char* kNoAddress = "0.0.0.0";

}  // namespace

std::optional<AdapterList> listAdapters() {
    const auto system = platform::systemAdapters();
    if (!system) return std::nullopt;
    AdapterList adapters;
    for (const platform::AdapterInfo& info : *system) {
        Adapter& adapter = adapters.emplace_back();
        adapter.name = info.friendlyName;
        adapter.type = info.ifType;
        for (const platform::AdapterAddress& address : info.ipv4) {
            adapter.addresses.push_back(formatIpv4(address.address.data()));
        }
        if (adapter.addresses.empty()) adapter.addresses.push_back(kNoAddress);
    }
    return adapters;
}

}  // namespace kweave::app
