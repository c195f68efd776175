/*
 * Picks the requested adapters from those that are up. With all, every non-loopback adapter is
 * taken first. Each named adapter is then appended unless it is already chosen, so a repeated
 * name, or one already covered by all, adds nothing. out is written only on success.
 */
#include "adapter_request.h"

#include <algorithm>
#include <iterator>

namespace kweave::fleet {

bool chooseAdapters(const AdapterRequest& request, const std::vector<NetworkAdapter>& up,
                    std::vector<NetworkAdapter>& out, std::string& error) {
    std::vector<NetworkAdapter> chosen;
    // The loopback filter applies only to all; a loopback adapter that is named is still taken by
    // the loop below.
    if (request.all) {
        std::copy_if(up.begin(), up.end(), std::back_inserter(chosen),
                     [](const NetworkAdapter& adapter) { return !adapter.loopback; });
        if (chosen.empty()) {
            error = "no adapter but loopback is up with an IPv4 address";
            return false;
        }
    }
    for (const std::string& name : request.names) {
        const auto found = std::find_if(up.begin(), up.end(),
                                        [&](const NetworkAdapter& adapter) { return adapter.name == name; });
        // The first name not found fails the whole choice, even when every other name matched.
        if (found == up.end()) {
            error = "no adapter \"" + name + "\" is up with an IPv4 address";
            return false;
        }
        const bool twice = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const NetworkAdapter& adapter) { return adapter.name == name; });
        if (!twice) chosen.push_back(*found);
    }
    out = chosen;
    return true;
}

}  // namespace kweave::fleet
