#include "fleet_upgrade_output.h"

#include <cstdio>

#include "devicelink.h"
#include "fleet_json.h"
#include "text_table.h"

namespace kweave::cli {
namespace {

const char* kindNoun(const FleetUpgradeOptions& options, size_t count) {
    if (options.transmitters) return count == 1 ? "transmitter" : "transmitters";
    return count == 1 ? "receiver" : "receivers";
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

std::string headJson(const FleetUpgradeOptions& options) {
    return std::string("{\n  \"firmwareType\":\"") + firmwareTypeWord(options.firmwareType) + "\",\n  \"file\":" +
           jsonString(options.file);
}

size_t countResult(const std::vector<DeviceUpgrade>& upgrades, UpgradeResult result) {
    size_t count = 0;
    for (const DeviceUpgrade& u : upgrades) count += u.result == result ? 1 : 0;
    return count;
}

}  // namespace

const char* firmwareTypeWord(int firmwareType) {
    switch (firmwareType) {
        case FirmwareTx: return "tx";
        case FirmwareEncoder: return "encoder";
        default: return "rx";
    }
}

std::string formatTargets(const FleetUpgradeOptions& options, size_t imageSize, const std::vector<DeviceEntry>& targets,
                          const SubnetOfDevice& subnetOf, bool aligned) {
    TextTable table;
    table.header = deviceHeader();
    table.header.emplace_back("PLAN");
    size_t reachable = 0;
    for (const DeviceEntry& device : targets) {
        TableRow row = deviceCells(device);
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
    std::vector<std::string> elements;
    for (const DeviceEntry& device : targets) {
        const bool inside = inSubnet(subnetOf(device), device.ipAddress);
        elements.push_back("{" + deviceJsonMembers(device) + ",\"plan\":\"" + (inside ? "upgrade" : "skip") +
                           "\",\"reach\":\"" + reachWord(inside ? Reach::Answered : Reach::OutsideSubnet) + "\"}");
    }
    return headJson(options) + ",\n  \"size\":" + std::to_string(imageSize) + ",\n  \"dryRun\":true,\n  \"targets\":" +
           jsonArray(elements, "    ") + "\n}\n";
}

std::string formatSummary(const FleetUpgradeOptions& options, const std::vector<DeviceUpgrade>& upgrades, bool aligned) {
    TextTable table;
    table.header = deviceHeader();
    for (const char* column : {"RESULT", "TIME", "DETAIL"}) table.header.emplace_back(column);
    for (const DeviceUpgrade& u : upgrades) {
        TableRow row = deviceCells(u.device);
        row.emplace_back(resultWord(u.result));
        row.push_back(u.result == UpgradeResult::Upgraded || u.result == UpgradeResult::Failed ? secondsText(u.seconds)
                                                                                                 : std::string(kNoValue));
        row.push_back(u.message);
        table.rows.push_back(std::move(row));
    }
    const size_t upgraded = countResult(upgrades, UpgradeResult::Upgraded);
    std::string out = renderTable(table, aligned) + std::to_string(upgraded) + " of " +
                      std::to_string(upgrades.size()) + " " + kindNoun(options, upgrades.size()) + " upgraded";
    for (const UpgradeResult result : {UpgradeResult::Failed, UpgradeResult::Skipped, UpgradeResult::NotStarted}) {
        const size_t count = countResult(upgrades, result);
        if (count > 0) out += ", " + std::to_string(count) + " " + resultWord(result);
    }
    return out + "\n";
}

std::string formatSummaryJson(const FleetUpgradeOptions& options, const std::vector<DeviceUpgrade>& upgrades) {
    std::vector<std::string> elements;
    for (const DeviceUpgrade& u : upgrades) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.0f", u.seconds * 1000);
        elements.push_back("{" + deviceJsonMembers(u.device) + ",\"result\":\"" + resultWord(u.result) +
                           "\",\"status\":" + (u.status < 0 ? std::string("null") : std::to_string(u.status)) +
                           ",\"message\":" + jsonString(u.message) + ",\"milliseconds\":" + seconds + "}");
    }
    std::string out = headJson(options) + ",\n  \"results\":" + jsonArray(elements, "    ");
    for (const UpgradeResult result :
         {UpgradeResult::Upgraded, UpgradeResult::Failed, UpgradeResult::Skipped, UpgradeResult::NotStarted}) {
        std::string key = resultWord(result);
        if (key == "not-started") key = "notStarted";
        out += ",\n  \"" + key + "\":" + std::to_string(countResult(upgrades, result));
    }
    return out + "\n}\n";
}

}  // namespace kweave::cli
