// kweave ip <mac> …: a device's IPv4 configuration or DHCP mode, by MAC, so a
// device on another subnet can be brought into this one.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "cli_options.h"

namespace kweave::cli {

bool parseIpArgs(const ArgList& args, IpOptions& options, std::string& error);
int runIp(const IpOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
