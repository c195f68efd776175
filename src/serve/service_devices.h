// The service's own copy of the devices: replaced whole after every scan
// and amended after every change, always by swapping in a new list, so a
// request holds a complete list for as long as it needs it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "device_changes.h"

namespace kweave::serve {

using fleet::DeviceChange;
using fleet::DeviceChangeKind;
using fleet::DeviceList;
using fleet::findByMac;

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

}  // namespace kweave::serve
