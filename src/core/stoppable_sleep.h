// A worker's pause that its owner can cut short: the time is slept in short
// slices, and before each the worker asks whether it should still go on.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

namespace kweave::core {

// Sleeps for duration in slices of at most `slice`, asking keepGoing (when
// given) before each. False as soon as it says stop, the rest unslept;
// true when the time is up.
bool sleepUnlessStopped(std::chrono::milliseconds duration, const std::function<bool()>& keepGoing,
                        std::chrono::milliseconds slice = std::chrono::milliseconds(10));

// The same for a worker with a stop token: a stop requested while it sleeps
// wakes it at once.
bool sleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop);

}  // namespace kweave::core
