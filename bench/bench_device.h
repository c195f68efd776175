// One simulated transmitter on 127.0.0.2 for the benchmarks that run the real
// device link, with fresh loopback ports for the PC and the device.
#pragma once

#include <benchmark/benchmark.h>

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

// The bench device and the PC side of the device link (diagnostics off),
// started together; the link stops with the object.
class BenchLink {
public:
    BenchLink() = default;
    BenchLink(const BenchLink&) = delete;
    BenchLink& operator=(const BenchLink&) = delete;
    ~BenchLink();
    // False when something could not start; the benchmark is then skipped
    // with the reason.
    bool start(benchmark::State& state);

private:
    std::unique_ptr<kweave::sim::Simulator> simulator_;
    bool linkStarted_ = false;
};

}  // namespace kweave::bench
