// What kweave upgrade --all-tx|--all-rx prints on standard output: the
// targets of a dry run, or the summary after the upgrades.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fleet_options.h"
#include "fleet_upgrade_command.h"
#include "pc_subnet.h"

namespace kweave::cli {

// The subnet each target is judged against: the PC's, or with a link per
// adapter that of the adapter that found it.
using SubnetOfDevice = std::function<fleet::PcSubnet(const DeviceEntry&)>;

std::string formatTargets(const FleetUpgradeOptions& options, size_t imageSize, const std::vector<DeviceEntry>& targets,
                          const SubnetOfDevice& subnetOf, bool aligned);
std::string formatTargetsJson(const FleetUpgradeOptions& options, size_t imageSize,
                              const std::vector<DeviceEntry>& targets, const SubnetOfDevice& subnetOf);

std::string formatSummary(const FleetUpgradeOptions& options, const std::vector<fleet::DeviceUpgrade>& upgrades,
                          bool aligned);
std::string formatSummaryJson(const FleetUpgradeOptions& options, const std::vector<fleet::DeviceUpgrade>& upgrades);

}  // namespace kweave::cli
