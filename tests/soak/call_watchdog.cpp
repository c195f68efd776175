/*
 * A background thread waits on the condition variable until the armed deadline and aborts, naming
 * the call, if that call is still active when the deadline passes; begin arms the deadline and
 * wakes the thread, end disarms it, and the destructor sets stopping_ before joining.
 */
#include "call_watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace kweave::test {

CallWatchdog::CallWatchdog() : thread_([this] { watch(); }) {}

CallWatchdog::~CallWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CallWatchdog::begin(const std::string& what, std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(mutex_);
        active_ = true;
        what_ = what;
        deadline_ = Clock::now() + limit;
    }
    wake_.notify_all();
}

void CallWatchdog::end() {
    std::lock_guard lock(mutex_);
    active_ = false;
}

void CallWatchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!active_) {
            wake_.wait(lock);
            continue;
        }
        // The copied deadline lets the thread ignore a timeout after begin rearmed, because the
        // new deadline then differs.
        const Clock::time_point deadline = deadline_;
        if (wake_.wait_until(lock, deadline) == std::cv_status::timeout && active_ && !stopping_ &&
            deadline_ == deadline) {
            std::fprintf(stderr, "soak watchdog: %s did not return; aborting\n", what_.c_str());
            std::fflush(stderr);
            std::abort();
        }
    }
}

}  // namespace kweave::test
