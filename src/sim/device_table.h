// Everything the API threads and the device thread share, behind one mutex.
// The device thread holds the mutex only to read or change this state, never
// across a wait or a socket call.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "simulator.h"

namespace kweave::sim {

struct DeviceTable {
    mutable std::mutex mutex;
    std::vector<SimDevice> devices;
    std::vector<Fault> faults;
    std::vector<std::map<int, std::vector<uint8_t>>> replyOverrides;  // per device: request code -> payload
    std::vector<RecordedRequest> requests;

    explicit DeviceTable(std::vector<SimDevice> fleet)
        : devices(std::move(fleet)), faults(devices.size()), replyOverrides(devices.size()) {}

    bool validIndex(int index) const { return index >= 0 && index < static_cast<int>(devices.size()); }
};

}  // namespace kweave::sim
