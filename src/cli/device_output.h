// How kweave scan prints the devices: one tab-separated line each.
#pragma once

#include <string>
#include <vector>

#include "devicelink.h"

namespace kweave::cli {

// kind, device ID, name, group ID, IPv4, MAC; tab-separated, newline-ended.
std::string formatDeviceLine(const DeviceEntry& device);
std::string formatDeviceLines(const std::vector<DeviceEntry>& devices);
// The same with the adapter that found each device (adapters[i] for
// devices[i]) as a last column.
std::string formatDeviceLines(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters);

}  // namespace kweave::cli
