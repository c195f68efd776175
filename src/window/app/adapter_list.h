// The machine's network adapters as the start-up sees them: the system's
// order, each with a type number and its IPv4 addresses as dotted text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adapter_info.h"

namespace kweave::app {

// Type numbers as network management numbers them (ifType), so the choice
// and its diagnostic lines read the same on every platform.
enum AdapterType : int {
    AdapterOther = platform::kIfTypeOther,
    AdapterEthernet = platform::kIfTypeEthernet,
    AdapterTokenRing = platform::kIfTypeTokenRing,
    AdapterFddi = platform::kIfTypeFddi,
    AdapterPpp = platform::kIfTypePpp,
    AdapterLoopback = platform::kIfTypeLoopback,
    AdapterSlip = platform::kIfTypeSlip,
    AdapterIeee80211 = platform::kIfTypeIeee80211,
};

struct Adapter {
    std::string name;
    int type = AdapterOther;
    std::vector<std::string> addresses;  // in order; "0.0.0.0" alone when it has none
};

using AdapterList = std::vector<Adapter>;

// The real adapters, as the system lists them; nullopt when it cannot.
std::optional<AdapterList> listAdapters();

}  // namespace kweave::app
