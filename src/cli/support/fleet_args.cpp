/*
 * Parses the options every fleet command shares into FleetOptions. Each option is checked in a
 * fixed order, --time, then --parallel, then the flags, then the adapters, and the first failure
 * stops the parse with its reason.
 */
#include "fleet_args.h"

#include "cli_options.h"
#include "value_text.h"

namespace kweave::cli {

using namespace fleet;

bool wholeOption(const ArgList& args, std::string_view name, long min, long max, int& out, std::string& error) {
    const std::string* text = args.value(name);
    if (text == nullptr) return true;
    const auto value = parseWhole(*text, min, max);
    if (!value) {
        // Only --time names its unit; "--parallel x" gives "--parallel expects whole numbers from
        // 1 to kMaxParallel, got \"x\"" with the constant's value written out.
        error = std::string(name) + " expects whole " + (name == "--time" ? "seconds" : "numbers") + " from " +
                std::to_string(min) + " to " + std::to_string(max) + ", got \"" + *text + "\"";
        return false;
    }
    out = static_cast<int>(*value);
    return true;
}

bool parseFleetCommon(const ArgList& args, std::string_view command, bool positionalsAllowed, FleetOptions& out,
                      std::string& error) {
    if (!positionalsAllowed && !args.positionals.empty()) {
        error = std::string(command) + " takes no arguments, got \"" + args.positionals.front() + "\"";
        return false;
    }
    // Values go into a fresh FleetOptions whose defaults stand for absent options; out is assigned
    // only once every check has passed, so a failed parse leaves it unchanged.
    FleetOptions parsed;
    if (!wholeOption(args, "--time", kMinScanSeconds, kMaxScanSeconds, parsed.seconds, error)) return false;
    if (!wholeOption(args, "--parallel", 1, kMaxParallel, parsed.parallel, error)) return false;
    parsed.json = args.has("--json");
    parsed.verbose = args.has("--verbose");
    if (!parseAdapterRequest(args, parsed.adapters, error)) return false;
    out = parsed;
    return true;
}

}  // namespace kweave::cli
