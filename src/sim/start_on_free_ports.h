// Starting a simulator on ports chosen free: a port is free only until
// somebody else takes it (suites run side by side, and every outgoing
// connection takes a port from the same range), so a port taken between
// choosing and binding costs a fresh choice, not the run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulator.h"

namespace kweave::sim {

// choosePorts writes freshly chosen ports (and whatever goes with them) into
// the options before each attempt. Null, with the last reason in error, when
// no attempt started.
std::unique_ptr<Simulator> startOnFreePorts(const std::vector<SimDevice>& devices,
                                            const std::function<void(SimOptions&)>& choosePorts, std::string& error,
                                            int attempts = 20);

}  // namespace kweave::sim
