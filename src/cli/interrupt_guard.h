// Ctrl-C for the commands that run until stopped (watch) or that must not
// be cut off in the middle of a device (the fleet upgrade): while a guard
// lives, the first Ctrl-C or termination request only raises a flag the command polls;
// a second one ends the process as usual.
#pragma once

#include <chrono>

#include "stop_request.h"

namespace kweave::cli {

class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();  // the previous handlers come back
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    bool interrupted() const;
    // Sleeps up to `duration`; returns early (false) when interrupted.
    bool sleepFor(std::chrono::milliseconds duration) const;

private:
    platform::StopFlag stop_;
};

}  // namespace kweave::cli
