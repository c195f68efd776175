// How scan results are printed: tab-separated lines or a JSON array.
#pragma once

#include <string>
#include <vector>

#include "devicelink.h"

namespace kweave::cli {

// kind, device ID, name, group ID, IPv4, MAC; tab-separated, newline-ended.
std::string formatDeviceLine(const DeviceEntry& device);
std::string formatDeviceLines(const std::vector<DeviceEntry>& devices);
// One device as a JSON object on one line, no newline.
std::string formatDeviceObject(const DeviceEntry& device);
// A JSON array of one object per device, newline-ended ("[]" when empty).
std::string formatDeviceJson(const std::vector<DeviceEntry>& devices);

}  // namespace kweave::cli
