// apply: sends a mode's changes like the window's Update, then reads every
// changed value back from its device by MAC and tells per device whether
// the mode took. kweave mode apply and the service's apply both run it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link_context.h"
#include "mode_update.h"

namespace kweave::fleet {

struct ValueOutcome {
    ValueChange change;  // the last change of this value of the device
    bool readBack = false;
    std::string readText;  // what the device reports now, when readBack
    bool took = false;     // confirmed, and the device reports the value sent
};

enum class DeviceResult { Took, Unchanged, Failed, Absent };

struct DeviceOutcome {
    int kind = DeviceKindRx;
    std::string mac;
    std::string device;  // the name found by the scan, or the mode's for an absent device
    DeviceResult result = DeviceResult::Unchanged;
    std::vector<ValueOutcome> values;
};

struct ApplyReport {
    std::string mode;
    std::vector<DeviceOutcome> devices;  // in the mode's row order, Tx first, each device once
    int count(DeviceResult result) const;
};

// The device link a device (by MAC) is talked to through; null, or no
// function at all: the link of the calling thread.
using LinkOfDevice = std::function<LinkContext*(const uint8_t mac[6])>;

// Sends what diffMode lists, each value on its device's link, then reads
// back every value the update touched and sorts the devices of the mode by
// outcome. The device table must still be the scan's. With writeTable, a
// confirmed value is also written to the device table, as the window does
// (only right when the scan's table is the one link's).
ApplyReport applyMode(const Mode& mode, const LiveDevices& live, const LinkOfDevice& linkOf, bool writeTable);

const char* resultWord(DeviceResult result);  // "took", "unchanged", "failed", "absent"

}  // namespace kweave::fleet
