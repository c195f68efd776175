// Writing a device's changed values back into the device table, so that
// every page that lists the device (the scan page above all) shows and
// compares against what the device now holds.
#pragma once

#include "devicelink.h"

namespace kweave::setup {

// Writes entry into the table of kind: at index when that slot still holds
// the device with entry's MAC, else at the slot that does; nothing when the
// device is no longer listed. Callable from any thread.
void storeDeviceEntry(int kind, int index, const DeviceEntry& entry);

}  // namespace kweave::setup
