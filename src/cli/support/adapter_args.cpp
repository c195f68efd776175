/*
 * Reads the adapter options into an AdapterRequest, refusing --all-adapters together with
 * --interface and any empty name. parseOneInterface first limits a single-device command to one
 * --interface, then delegates. Both functions replace `out` only on success.
 */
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
    // "--interface eth0 --interface eth1" fails here, before the shared checks run.
    if (args.values("--interface").size() > 1) {
        error = "--interface given more than once";
        return false;
    }
    return parseAdapterRequest(args, out, error);
}

}  // namespace kweave::cli
