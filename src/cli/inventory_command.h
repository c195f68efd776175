// kweave inventory: every device found by the scan with its firmware
// versions, link, video lock, HDCP, IP configuration and DHCP.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "fleet_options.h"

namespace kweave::cli {

bool parseInventoryArgs(const ArgList& args, InventoryOptions& options, std::string& error);
// 0 when every device answered every request, 1 otherwise (all are listed).
int runInventory(const InventoryOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
