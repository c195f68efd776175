#include "service_devices.h"

#include <algorithm>
#include <cstring>

#include "device_lookup.h"

namespace kweave::serve {
namespace {

bool sameDevice(const DeviceEntry& a, const DeviceEntry& b) { return a.kind == b.kind && core::hasMac(a, b.mac); }

std::vector<std::string> changedFields(const DeviceEntry& before, const DeviceEntry& after) {
    std::vector<std::string> fields;
    if (std::memcmp(before.name, after.name, sizeof before.name) != 0) fields.push_back("name");
    if (before.groupId != after.groupId) fields.push_back("groupId");
    if (before.deviceId != after.deviceId) fields.push_back("deviceId");
    if (std::memcmp(before.ipAddress, after.ipAddress, sizeof before.ipAddress) != 0) fields.push_back("ip");
    return fields;
}

}  // namespace

std::vector<DeviceChange> compareDevices(const DeviceList& before, const DeviceList& after) {
    std::vector<DeviceChange> changes;
    for (const DeviceEntry& now : after) {
        const auto was = std::find_if(before.begin(), before.end(), [&](const DeviceEntry& d) { return sameDevice(d, now); });
        if (was == before.end()) {
            changes.push_back({DeviceChangeKind::Found, now, {}});
            continue;
        }
        std::vector<std::string> fields = changedFields(*was, now);
        if (!fields.empty()) changes.push_back({DeviceChangeKind::Changed, now, std::move(fields)});
    }
    for (const DeviceEntry& was : before) {
        const bool gone = std::none_of(after.begin(), after.end(), [&](const DeviceEntry& d) { return sameDevice(d, was); });
        if (gone) changes.push_back({DeviceChangeKind::Lost, was, {}});
    }
    return changes;
}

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
