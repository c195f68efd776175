// One simulated transmitter on 127.0.0.2 for the benchmarks that run the real
// device link, with fresh loopback ports for the PC and the device.
#pragma once

#include <memory>
#include <string>

#include "network_settings.h"
#include "simulator.h"

namespace kweave::bench {

inline const kweave::sim::Ipv4 kBenchDevice{127, 0, 0, 2};

// PC on 127.0.0.1, broadcasts (none are sent) to 127.0.0.1.
kweave::NetworkSettings benchLoopbackSettings();

// The started simulator, or nullptr with the reason in error.
std::unique_ptr<kweave::sim::Simulator> startBenchDevice(const kweave::NetworkSettings& settings, std::string& error);

}  // namespace kweave::bench
