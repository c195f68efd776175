// Everything the API threads and the device thread share, behind one mutex.
// The device thread holds the mutex only to read or change this state, never
// across a wait or a socket call.
#pragma once

#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "device_faults.h"
#include "firmware_receiver.h"
#include "simulator.h"

namespace kweave::sim {

struct DeviceTable {
    mutable std::mutex mutex;
    std::vector<SimDevice> devices;
    std::vector<SimDevice> factory;  // per device: what a factory reset returns to
    std::vector<DeviceFaults> faults;
    std::vector<FirmwareReceiver> firmware;
    std::vector<std::map<int, std::vector<uint8_t>>> replyOverrides;  // per device: request code -> payload
    std::vector<RecordedRequest> requests;
    bool recordRequests = true;                       // SimOptions::recordRequests
    std::vector<ReplyLatency> latency;                // per device: how long its answers take
    std::minstd_rand random{std::random_device{}()};  // draws the latencies' jitter

    explicit DeviceTable(std::vector<SimDevice> fleet)
        : devices(std::move(fleet)),
          factory(devices),
          faults(devices.size()),
          firmware(devices.size()),
          replyOverrides(devices.size()),
          latency(devices.size()) {}

    bool validIndex(int index) const { return index >= 0 && index < static_cast<int>(devices.size()); }
};

}  // namespace kweave::sim
