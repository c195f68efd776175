// The options every fleet command shares: --time N for the scan,
// --parallel N, --json, --verbose, and the adapters to scan on. Each parser returns false with a
// one-line reason in error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arg_list.h"
#include "fleet_options.h"

namespace kweave::cli {

// Reads --time, --parallel, --json and --verbose; refuses positional arguments unless
// positionalsAllowed (the command checks those itself).
bool parseFleetCommon(const ArgList& args, std::string_view command, bool positionalsAllowed, FleetOptions& out,
                      std::string& error);

// --name N as a whole number within [min, max]; out is left as it was when
// the option is absent.
bool wholeOption(const ArgList& args, std::string_view name, long min, long max, int& out, std::string& error);

}  // namespace kweave::cli
