// Stop requests as SIGINT and SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>

#include "stop_request.h"

namespace kweave::platform {
namespace {

// Written by the signal handler and read by raised; the assert requires it to be lock-free, as
// anything a handler touches must be.
std::atomic<bool> gStopRaised{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onStopRequest(int signal) {
    gStopRaised.store(true);
    // The next one is not caught: a second Ctrl-C stops at once.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // Installs the default action for the signal that arrived only, so the other stop signal is
    // still caught once.
    sigaction(signal, &fallback, nullptr);
}

// The same set is used to block the signals and to wait on them.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

struct StopFlag::Previous {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

StopFlag::StopFlag() : previous_(std::make_unique<Previous>()) {
    // Cleared so a flag raised under an earlier StopFlag does not carry over.
    gStopRaised.store(false);
    struct sigaction action {};
    action.sa_handler = onStopRequest;
    sigemptyset(&action.sa_mask);
    // The actions in place are kept so the destructor can put them back.
    sigaction(SIGINT, &action, &previous_->interrupt);
    sigaction(SIGTERM, &action, &previous_->terminate);
}

StopFlag::~StopFlag() {
    sigaction(SIGINT, &previous_->interrupt, nullptr);
    sigaction(SIGTERM, &previous_->terminate, nullptr);
}

bool StopFlag::raised() const { return gStopRaised.load(); }

struct StopWait::Previous {
    sigset_t mask;
};

// Blocked in this thread, the signals stay pending for sigwait; every thread
// started from here on inherits the mask.
StopWait::StopWait() : previous_(std::make_unique<Previous>()) {
    const sigset_t signals = stopSignals();
    // The old mask is kept so the destructor can restore it exactly.
    pthread_sigmask(SIG_BLOCK, &signals, &previous_->mask);
}

StopWait::~StopWait() { pthread_sigmask(SIG_SETMASK, &previous_->mask, nullptr); }

void StopWait::wait() {
    const sigset_t signals = stopSignals();
    int received = 0;
    // sigwait takes one pending signal out of the set, so it is consumed and no handler runs for
    // it.
    sigwait(&signals, &received);
}

bool StopWait::waitFor(std::chrono::milliseconds timeout) {
    const sigset_t signals = stopSignals();
    // Split into whole seconds and the rest in nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec interval{static_cast<time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
    for (;;) {
        // An interrupted wait starts over with the full interval.
        const int signal = ::sigtimedwait(&signals, nullptr, &interval);
        if (signal == SIGINT || signal == SIGTERM) return true;
        if (signal < 0 && errno == EINTR) continue;
        // Any other result, including the timeout running out, counts as no request.
        return false;
    }
}

// raise sends SIGINT to the calling thread, so it meets the same handling or blocking a Ctrl-C
// would.
void deliverStopRequest() { ::raise(SIGINT); }

}  // namespace kweave::platform
