// kweave-sim's command line: what it asks for, its help text and the usage
// errors, kept apart from the program so every form can be tried in a test.
#pragma once

#include <cstdint>
#include <string>

#include "simulator.h"

namespace kweave::sim {

struct SimArguments {
    int tx = 0;
    int rx = 0;
    uint32_t seed = 1;
    Ipv4 firstIp{127, 0, 0, 2};
    // The flash write after an upload: this many "writing" polls and this
    // long. Without either option a write lasts 5 polls; --writing-seconds
    // alone makes it a matter of time only.
    int writingPolls = 5;
    double writingSeconds = 0;
    ReplyLatency latency;
    bool list = false;
    bool burst = false;
    bool help = false;
    bool version = false;
};

extern const char* const kSimUsage;

// Accepts "--name value" and "--name=value". False with a one-line reason
// (without the program name) for a usage error.
bool parseSimArguments(int argc, const char* const* argv, SimArguments& args, std::string& error);

// The firmware behaviour the arguments ask of every device.
Simulator::FirmwareBehaviour firmwareBehaviourOf(const SimArguments& args);

}  // namespace kweave::sim
