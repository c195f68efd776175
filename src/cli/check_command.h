// kweave check: scans and reports routing and addressing problems.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "fleet_options.h"
#include "fleet_problems.h"

namespace kweave::cli {

bool parseCheckArgs(const ArgList& args, FleetOptions& options, std::string& error);
// 0 when the fleet has no problem, 1 when it has (or the ports were busy).
int runCheck(const FleetOptions& options, std::FILE* out, std::FILE* err);

std::string formatProblemsText(const std::vector<fleet::FleetProblem>& problems,
                               const std::vector<DeviceEntry>& devices, bool aligned);

}  // namespace kweave::cli
