#include "interrupt_guard.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "stoppable_sleep.h"

namespace kweave::cli {
namespace {

std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr auto kSleepStep = std::chrono::milliseconds(50);

extern "C" void onInterrupt(int signal) {
    gInterrupted.store(true);
    // The next one is not caught: a second Ctrl-C stops at once.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    gInterrupted.store(false);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool InterruptGuard::interrupted() const { return gInterrupted.load(); }

bool InterruptGuard::sleepFor(std::chrono::milliseconds duration) const {
    return core::sleepUnlessStopped(
        duration, [this] { return !interrupted(); }, kSleepStep);
}

}  // namespace kweave::cli
