// The devices on the LAN as the mode commands need them: the scan's tables
// of transmitters and receivers, and a mode made from them.
#pragma once

#include <string>
#include <vector>

#include "devicelink.h"
#include "mode_rows.h"

namespace kweave::fleet {

struct LiveDevices {
    std::vector<DeviceEntry> tx;  // in the device table's order
    std::vector<DeviceEntry> rx;
};

// A scan's list (transmitters first) apart by kind, in its order.
LiveDevices splitByKind(const std::vector<DeviceEntry>& devices);

// The devices as the "Pre edit mode" page lists them after a scan and saves
// them: device ID, name, group ID and MAC of every entry, as text.
Mode modeFromDevices(const std::string& name, const LiveDevices& devices);

}  // namespace kweave::fleet
