// apply: sends a mode's changes like the window's Update, then reads every
// changed value back from its device by MAC and tells per device whether
// the mode took.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link_context.h"
#include "mode_update.h"

namespace kweave::cli {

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

// Reads back every value the update touched and sorts the devices of the
// mode by outcome. The device table must still be the scan's.
// linkOf, when given, names the device link each device is read through.
using LinkOfDevice = std::function<LinkContext*(const DeviceEntry&)>;
ApplyReport verifyModeUpdate(const Mode& mode, const ModeUpdate& update, const std::vector<DeviceEntry>& tx,
                             const std::vector<DeviceEntry>& rx, const LinkOfDevice& linkOf = {});

const char* resultWord(DeviceResult result);  // "took", "unchanged", "failed", "absent"

}  // namespace kweave::cli
