#include "service_devices.h"

namespace kweave::serve {

using fleet::compareDevices;

std::shared_ptr<const DeviceList> DeviceTable::current() const {
    std::lock_guard lock(mutex_);
    return devices_;
}

std::vector<DeviceChange> DeviceTable::replace(DeviceList devices) {
    auto next = std::make_shared<const DeviceList>(std::move(devices));
    std::lock_guard lock(mutex_);
    // Before the first scan the list is empty: a listener that connected
    // early hears of every device found.
    std::vector<DeviceChange> changes = compareDevices(devices_ ? *devices_ : DeviceList{}, *next);
    devices_ = std::move(next);
    return changes;
}

std::vector<DeviceChange> DeviceTable::amend(const std::function<void(DeviceList&)>& edit) {
    std::lock_guard lock(mutex_);
    if (!devices_) return {};
    auto next = std::make_shared<DeviceList>(*devices_);
    edit(*next);
    std::vector<DeviceChange> changes = compareDevices(*devices_, *next);
    devices_ = std::move(next);
    return changes;
}

}  // namespace kweave::serve
