// Rules about a device's state that reach beyond one field.
#pragma once

#include <vector>

#include "simulator.h"

namespace kweave::sim {

// The device after a factory reset: every setting back to its factory value
// except what keeps it reachable and identifiable (MAC address and IP
// configuration) and what was installed (the firmware version texts).
SimDevice factoryRestored(const SimDevice& factory, const SimDevice& current);

// The address of the transmitter a receiver in `groupId` shows: the first Tx
// of the fleet in that group, 0.0.0.0 when there is none.
Ipv4 transmitterOfGroup(const std::vector<SimDevice>& fleet, uint16_t groupId);

}  // namespace kweave::sim
