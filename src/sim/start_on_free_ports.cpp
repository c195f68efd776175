/*
 * Builds and starts a simulator, each attempt with ports freshly written by choosePorts, and
 * returns the first one that starts.
 */
#include "start_on_free_ports.h"

namespace kweave::sim {

std::unique_ptr<Simulator> startOnFreePorts(const std::vector<SimDevice>& devices,
                                            const std::function<void(SimOptions&)>& choosePorts, std::string& error,
                                            int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        SimOptions options;
        choosePorts(options);
        auto simulator = std::make_unique<Simulator>(options, devices);
        if (simulator->start(&error)) return simulator;
    }
    // With zero attempts, null comes back and error is untouched.
    return nullptr;
}

}  // namespace kweave::sim
