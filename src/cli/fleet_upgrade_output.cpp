/*
 * Renders what the fleet upgrade prints on standard output. The tables reuse the device columns
 * from deviceHeader and deviceCells, add plan or result columns, and end with one summary
 * sentence. The JSON forms pass the same data to upgradeTargetsJson and upgradeSummaryJson.
 * Whether a target can be reached is decided by inSubnet, using the subnet the caller's function
 * returns for that device.
 */
#include "fleet_upgrade_output.h"

#include <cstdio>

#include "devicelink.h"
#include "fleet_json.h"
#include "fleet_upgrade.h"
#include "text_table.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// Singular only for a count of exactly 1, so 0 gives "0 receivers".
const char* kindNoun(const FleetUpgradeOptions& options, size_t count) {
    if (options.transmitters) return count == 1 ? "transmitter" : "transmitters";
    return count == 1 ? "receiver" : "receivers";
}

std::string secondsText(double seconds) {
    char text[32];
    // One decimal place, so 12.34 gives "12.3 s".
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

size_t countResult(const std::vector<DeviceUpgrade>& upgrades, UpgradeResult result) {
    size_t count = 0;
    for (const DeviceUpgrade& u : upgrades) count += u.result == result ? 1 : 0;
    return count;
}

}  // namespace

std::string formatTargets(const FleetUpgradeOptions& options, size_t imageSize, const std::vector<DeviceEntry>& targets,
                          const SubnetOfDevice& subnetOf, bool aligned) {
    TextTable table;
    table.header = deviceHeader();
    table.header.emplace_back("PLAN");
    size_t reachable = 0;
    for (const DeviceEntry& device : targets) {
        TableRow row = deviceCells(device);
        // A target outside its subnet is listed as skipped and left out of the count. Example: 4
        // transmitters with 3 inside gives "dry run: 3 of 4 transmitters would get …".
        const bool inside = inSubnet(subnetOf(device), device.ipAddress);
        row.emplace_back(inside ? "upgrade" : "skip: outside the PC's subnet");
        reachable += inside ? 1 : 0;
        table.rows.push_back(std::move(row));
    }
    return renderTable(table, aligned) + "dry run: " + std::to_string(reachable) + " of " +
           std::to_string(targets.size()) + " " + kindNoun(options, targets.size()) + " would get " + options.file +
           " (" + std::to_string(imageSize) + " bytes, " + firmwareTypeWord(options.firmwareType) +
           " firmware); nothing was sent\n";
}

std::string formatTargetsJson(const FleetUpgradeOptions& options, size_t imageSize,
                              const std::vector<DeviceEntry>& targets, const SubnetOfDevice& subnetOf) {
    std::vector<UpgradeTarget> planned;
    // Each planned entry pairs the device with its inSubnet result, the same test the text table
    // uses.
    for (const DeviceEntry& device : targets) planned.push_back({device, inSubnet(subnetOf(device), device.ipAddress)});
    return jsonDocument(upgradeTargetsJson(options.firmwareType, options.file, imageSize, planned));
}

std::string formatSummary(const FleetUpgradeOptions& options, const std::vector<DeviceUpgrade>& upgrades,
                          bool aligned) {
    TextTable table;
    table.header = deviceHeader();
    for (const char* column : {"RESULT", "TIME", "DETAIL"}) table.header.emplace_back(column);
    for (const DeviceUpgrade& u : upgrades) {
        TableRow row = deviceCells(u.device);
        row.emplace_back(resultWord(u.result));
        // A time is shown only when an upload ran (Upgraded or Failed). Skipped and NotStarted
        // rows show kNoValue.
        row.push_back(u.result == UpgradeResult::Upgraded || u.result == UpgradeResult::Failed ? secondsText(u.seconds)
                                                                                               : std::string(kNoValue));
        row.push_back(u.message);
        table.rows.push_back(std::move(row));
    }
    const size_t upgraded = countResult(upgrades, UpgradeResult::Upgraded);
    std::string out = renderTable(table, aligned) + std::to_string(upgraded) + " of " +
                      std::to_string(upgrades.size()) + " " + kindNoun(options, upgrades.size()) + " upgraded";
    // Appends only non-zero counts, in the fixed order Failed, Skipped, NotStarted. Example: 8
    // devices with 5 upgraded, 2 failed and 1 skipped gives "5 of 8 … upgraded" followed by the
    // failed count, then the skipped count.
    for (const UpgradeResult result : {UpgradeResult::Failed, UpgradeResult::Skipped, UpgradeResult::NotStarted}) {
        const size_t count = countResult(upgrades, result);
        if (count > 0) out += ", " + std::to_string(count) + " " + resultWord(result);
    }
    return out + "\n";
}

std::string formatSummaryJson(const FleetUpgradeOptions& options, const std::vector<DeviceUpgrade>& upgrades) {
    return jsonDocument(upgradeSummaryJson(options.firmwareType, options.file, upgrades));
}

}  // namespace kweave::cli
