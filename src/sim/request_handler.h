// From one received command to every reply it causes.
#pragma once

#include <vector>

#include "sim_shared_state.h"
#include "fault_plan.h"

namespace kweave::sim {

struct DeviceSend {
    int deviceIndex = -1;
    PlannedSend send;
};

// Records the request, lets each addressed device answer (changing its state
// for set commands) and applies the devices' faults. Takes the table's mutex
// for the whole step; does no I/O.
std::vector<DeviceSend> answerRequest(DeviceTable& table, const RecordedRequest& request);

}  // namespace kweave::sim
