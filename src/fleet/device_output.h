// How scan results are printed: tab-separated lines or a JSON array.
#pragma once

#include <string>
#include <vector>

#include "devicelink.h"

namespace kweave::cli {

// kind, device ID, name, group ID, IPv4, MAC; tab-separated, newline-ended.
std::string formatDeviceLine(const DeviceEntry& device);
std::string formatDeviceLines(const std::vector<DeviceEntry>& devices);
// One device as a JSON object on one line, no newline; with the adapter
// that found it as a last field when one is given.
std::string formatDeviceObject(const DeviceEntry& device, const std::string* adapter = nullptr);
// A JSON array of one object per device, newline-ended ("[]" when empty).
std::string formatDeviceJson(const std::vector<DeviceEntry>& devices);

// The same with the adapter that found each device (adapters[i] for
// devices[i]): a last column, an "adapter" field.
std::string formatDeviceLines(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters);
std::string formatDeviceJson(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters);

}  // namespace kweave::cli
