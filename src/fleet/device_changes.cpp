/*
 * Compares two device lists by identity (kind plus MAC), not by position. Each device of the later
 * list is looked up in the earlier one and reported as found or changed. Then each earlier device
 * that is absent from the later list is reported as lost. Changes come out in the later list's
 * order, followed by the losses in the earlier list's order.
 */
#include "device_changes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "device_lookup.h"

namespace kweave::fleet {
namespace {

bool sameDevice(const DeviceEntry& a, const DeviceEntry& b) { return a.kind == b.kind && core::hasMac(a, b.mac); }

std::vector<std::string> changedFields(const DeviceEntry& before, const DeviceEntry& after) {
    std::vector<std::string> fields;
    // Name and IP are fixed-size byte arrays compared whole with memcmp, so differing bytes after
    // the text's terminating zero also count as a change.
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
        // Both passes search linearly, so the comparison is quadratic in list size. When several
        // earlier entries share kind and MAC, only the first is compared.
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const DeviceEntry& d) { return sameDevice(d, now); });
        if (was == before.end()) {
            changes.push_back({DeviceChangeKind::Found, now, {}});
            continue;
        }
        std::vector<std::string> fields = changedFields(*was, now);
        if (!fields.empty()) changes.push_back({DeviceChangeKind::Changed, now, std::move(fields)});
    }
    for (const DeviceEntry& was : before) {
        const bool gone = std::none_of(after.begin(), after.end(),
                                       [&](const DeviceEntry& d) { return sameDevice(d, was); });
        if (gone) changes.push_back({DeviceChangeKind::Lost, was, {}});
    }
    return changes;
}

const char* changeWord(DeviceChangeKind kind) {
    switch (kind) {
        case DeviceChangeKind::Found: return "device-found";
        case DeviceChangeKind::Changed: return "device-changed";
        case DeviceChangeKind::Lost: return "device-lost";
    }
    return "";
}

DeviceList devicesWithMac(const DeviceList& devices, const uint8_t mac[6]) {
    DeviceList out;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(out),
                 [&](const DeviceEntry& device) { return core::hasMac(device, mac); });
    return out;
}

}  // namespace kweave::fleet
