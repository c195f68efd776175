// What changed between two lists of the same LAN's devices (two scans, or a
// list before and after a change): devices found, changed or lost.
#pragma once

#include <string>
#include <vector>

#include "device_lookup.h"
#include "devicelink.h"

namespace kweave::fleet {

using DeviceList = std::vector<DeviceEntry>;  // transmitters first, as the scan lists them

enum class DeviceChangeKind { Found, Changed, Lost };

struct DeviceChange {
    DeviceChangeKind kind = DeviceChangeKind::Found;
    DeviceEntry device{};             // as it is now (as it was, when lost)
    std::vector<std::string> fields;  // Changed: "name", "groupId", "deviceId", "ip"
};

// Devices are the same device when kind and MAC are.
std::vector<DeviceChange> compareDevices(const DeviceList& before, const DeviceList& after);

// "device-found", "device-changed", "device-lost"
const char* changeWord(DeviceChangeKind kind);

// The device of kind with this MAC; null when none.
using core::findByMac;
// Every device with this MAC, whatever its kind.
DeviceList devicesWithMac(const DeviceList& devices, const uint8_t mac[6]);

}  // namespace kweave::fleet
