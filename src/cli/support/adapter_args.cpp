#include "adapter_args.h"

#include <algorithm>

namespace kweave::cli {

bool parseAdapterRequest(const ArgList& args, AdapterRequest& out, std::string& error) {
    AdapterRequest parsed;
    parsed.all = args.has("--all-adapters");
    parsed.names = args.values("--interface");
    if (parsed.all && !parsed.names.empty()) {
        error = "give --all-adapters or --interface NAME, not both";
        return false;
    }
    for (const std::string& name : parsed.names) {
        if (name.empty()) {
            error = "--interface needs an adapter name";
            return false;
        }
    }
    out = parsed;
    return true;
}

bool parseOneInterface(const ArgList& args, AdapterRequest& out, std::string& error) {
    if (args.values("--interface").size() > 1) {
        error = "--interface given more than once";
        return false;
    }
    return parseAdapterRequest(args, out, error);
}

bool chooseAdapters(const AdapterRequest& request, const std::vector<NetworkAdapter>& up,
                    std::vector<NetworkAdapter>& out, std::string& error) {
    std::vector<NetworkAdapter> chosen;
    if (request.all) {
        std::copy_if(up.begin(), up.end(), std::back_inserter(chosen),
                     [](const NetworkAdapter& adapter) { return !adapter.loopback; });
        if (chosen.empty()) {
            error = "no adapter but loopback is up with an IPv4 address";
            return false;
        }
    }
    for (const std::string& name : request.names) {
        const auto found =
            std::find_if(up.begin(), up.end(), [&](const NetworkAdapter& adapter) { return adapter.name == name; });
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

}  // namespace kweave::cli
