// The service's own copy of the devices: replaced whole after every scan
// and amended after every change, always by swapping in a new list, so a
// request holds a complete list for as long as it needs it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device_lookup.h"
#include "devicelink.h"

namespace kweave::serve {

using DeviceList = std::vector<DeviceEntry>;  // transmitters first, as the scan lists them

enum class DeviceChangeKind { Found, Changed, Lost };

struct DeviceChange {
    DeviceChangeKind kind = DeviceChangeKind::Found;
    DeviceEntry device{};             // as it is now (as it was, when lost)
    std::vector<std::string> fields;  // Changed: "name", "groupId", "deviceId", "ip"
};

// Devices are the same device when kind and MAC are.
std::vector<DeviceChange> compareDevices(const DeviceList& before, const DeviceList& after);

class DeviceTable {
public:
    // Null until the first scan has finished.
    std::shared_ptr<const DeviceList> current() const;
    std::vector<DeviceChange> replace(DeviceList devices);
    // Edits a copy of the current list and swaps it in; nothing before the first scan.
    std::vector<DeviceChange> amend(const std::function<void(DeviceList&)>& edit);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const DeviceList> devices_;
};

// Finds the device of kind with this MAC; null when none.
using core::findByMac;

}  // namespace kweave::serve
