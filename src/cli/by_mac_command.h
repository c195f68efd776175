// kweave set-by-mac <mac> name|group|id <value>: the list values of one
// device, addressed by its MAC in a broadcast, so it works for devices whose
// IPv4 address is unreachable from this PC.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "cli_options.h"

namespace kweave::cli {

bool parseByMacArgs(const ArgList& args, ByMacOptions& options, std::string& error);
int runSetByMac(const ByMacOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
