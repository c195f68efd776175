// The scan every fleet command starts with.
#pragma once

#include <vector>

#include "cli_names.h"  // until the mode store's files leave kweave::cli
#include "devicelink.h"

namespace kweave::fleet {

// Discovers both kinds for `seconds`; transmitters first, then receivers,
// each in the device link's sort order. The device link must be started.
std::vector<DeviceEntry> scanFleet(int seconds);

inline bool isTransmitter(const DeviceEntry& device) { return device.kind == DeviceKindTx; }

}  // namespace kweave::fleet
