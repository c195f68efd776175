// kweave versions: the firmware versions across the fleet, odd ones marked.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "fleet_options.h"
#include "version_matrix.h"

namespace kweave::cli {

bool parseVersionsArgs(const ArgList& args, FleetOptions& options, std::string& error);
// 0 when every device's versions were read, else 1 (all are listed).
int runVersions(const FleetOptions& options, std::FILE* out, std::FILE* err);

std::string formatVersionsText(const std::vector<fleet::VersionRecord>& records, bool aligned);
std::string formatVersionsJson(const std::vector<fleet::VersionRecord>& records);

}  // namespace kweave::cli
