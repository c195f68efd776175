/*
 * Implements InterruptGuard over a platform::StopFlag: interrupted reads the flag, and sleepFor
 * hands core::sleepUnlessStopped a 50 ms step and a check that holds while the flag is down.
 */
#include "interrupt_guard.h"

#include "stoppable_sleep.h"

namespace kweave::cli {
namespace {

constexpr auto kSleepStep = std::chrono::milliseconds(50);

}  // namespace

InterruptGuard::InterruptGuard() = default;

InterruptGuard::~InterruptGuard() = default;

bool InterruptGuard::interrupted() const { return stop_.raised(); }

bool InterruptGuard::sleepFor(std::chrono::milliseconds duration) const {
    return core::sleepUnlessStopped(
        duration, [this] { return !interrupted(); }, kSleepStep);
}

}  // namespace kweave::cli
