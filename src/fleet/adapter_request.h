// Which of the PC's adapters a command talks through: every one that is up,
// or the ones named. Without either the command uses the one address the PC
// announces.
#pragma once

#include <string>
#include <vector>

#include "adapters.h"

namespace kweave::fleet {

struct AdapterRequest {
    bool all = false;                // --all-adapters
    std::vector<std::string> names;  // --interface NAME…, in the order given
    bool given() const { return all || !names.empty(); }
};

// The adapters the request names among those that are up: every one but
// loopback for --all-adapters, the named ones in the order given (loopback
// too) otherwise. False with a reason naming the adapter that is missing or
// down, or when --all-adapters finds none.
bool chooseAdapters(const AdapterRequest& request, const std::vector<NetworkAdapter>& up,
                    std::vector<NetworkAdapter>& out, std::string& error);

}  // namespace kweave::fleet
