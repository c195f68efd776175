/*
 * Two pauses a worker's owner can cut short: one asks a callback between short sleeps, the other
 * waits on a condition variable tied to a stop token, so a stop request wakes it at once.
 */
#include "stoppable_sleep.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kweave::core {

bool sleepUnlessStopped(std::chrono::milliseconds duration, const std::function<bool()>& keepGoing,
                        std::chrono::milliseconds slice) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + duration;
    for (;;) {
        // Asked before the time check, so a stop already due returns false even for a zero
        // duration.
        if (keepGoing && !keepGoing()) return false;
        const Clock::time_point now = Clock::now();
        if (now >= end) return true;
        // The last slice is cut to the time left.
        std::this_thread::sleep_for(std::min<Clock::duration>(slice, end - now));
    }
}

bool sleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate never holds, so only a stop request or the timeout ends the wait; the result
    // then depends only on the stop state.
    wake.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace kweave::core
