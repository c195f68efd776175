#include "stoppable_sleep.h"

#include <algorithm>
#include <thread>

namespace kweave::core {

bool sleepUnlessStopped(std::chrono::milliseconds duration, const std::function<bool()>& keepGoing,
                        std::chrono::milliseconds slice) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + duration;
    for (;;) {
        if (keepGoing && !keepGoing()) return false;
        const Clock::time_point now = Clock::now();
        if (now >= end) return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(slice, end - now));
    }
}

}  // namespace kweave::core
