// Runs kweave in-process against a simulated LAN on loopback. The override
// variables are set before any run: a scan with the production settings would
// broadcast onto the machine's real LAN.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "free_port.h"
#include "simulator.h"

namespace kweave::clitest {

using kweave::sim::freePortPair;
using kweave::sim::PortHolder;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// argv[0] is supplied; args are what follows "kweave".
CliRun runKweave(const std::vector<std::string>& args);

// Points the device link at loopback through the environment for its
// lifetime, then puts the previous values back.
class LoopbackEnvironment {
public:
    LoopbackEnvironment(uint16_t pcPort, uint16_t devicePort);
    ~LoopbackEnvironment();
    LoopbackEnvironment(const LoopbackEnvironment&) = delete;
    LoopbackEnvironment& operator=(const LoopbackEnvironment&) = delete;

    // Overrides one variable (for malformed-value cases) until restore().
    void set(const char* name, const char* value);
    void restore();

private:
    uint16_t pcPort_;
    uint16_t devicePort_;
    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> saved_;
};

// A simulator on 127.0.0.x with free device ports, and the environment that
// makes kweave find it.
class SimulatedLan {
public:
    explicit SimulatedLan(std::vector<sim::SimDevice> devices);
    sim::Simulator& sim() { return *sim_; }
    LoopbackEnvironment& environment() { return *environment_; }
    uint16_t pcPort() const { return pcPort_; }

private:
    uint16_t pcPort_ = 0;
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<LoopbackEnvironment> environment_;
};

sim::SimDevice loopbackDevice(uint8_t kind, std::string name, uint8_t lastOctet);

// A device's MAC as kweave prints and reads it: twelve upper-case hex digits.
std::string macText(const sim::SimDevice& device);

}  // namespace kweave::clitest
