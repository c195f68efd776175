// JSON pieces the fleet commands share, in the shape the scan prints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devicelink.h"
#include "fleet_problems.h"

namespace kweave::cli {

// "kind":"Tx","deviceId":1,"name":"…","groupId":3,"ip":"…","mac":"…"
// without the braces, so records can add their own members.
std::string deviceJsonMembers(const DeviceEntry& device);

std::string jsonString(std::string_view utf8);
// The string, or null when there is none.
std::string jsonStringOrNull(const std::optional<std::string>& text);

// Elements joined as a JSON array, one per line with the given indent.
std::string jsonArray(const std::vector<std::string>& elements, std::string_view indent);

// The problems check finds, with the devices involved.
std::string formatProblemsJson(const std::vector<FleetProblem>& problems, const std::vector<DeviceEntry>& devices,
                               const PcSubnet& subnet);

}  // namespace kweave::cli
