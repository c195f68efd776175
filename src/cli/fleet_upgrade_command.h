// kweave upgrade --all-tx|--all-rx <file>: the same image into every
// transmitter or every receiver the scan finds, several at a time
// (--parallel), with a summary in the scan's order at the end. The single-device form stays in upgrade_command.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "cli_options.h"
#include "fleet_upgrade.h"

namespace kweave::cli {

// The form with --all-tx or --all-rx.
bool parseFleetUpgradeArgs(const ArgList& args, FleetUpgradeOptions& options, std::string& error);

// 0 when every device was upgraded; 1 when one was not, or none was found.
int runFleetUpgrade(const FleetUpgradeOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
