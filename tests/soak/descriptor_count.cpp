/*
 * Counts this process's open handles, waits for that count to settle, and reads numbers from the
 * environment.
 */
#include "descriptor_count.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host_system.h"

namespace kweave::test {

int openDescriptors() { return platform::openHandleCount(); }

int settledDescriptors(int expected) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
    int count = openDescriptors();
    // Polls every 100 ms for at most ten seconds, returning the last count even if it never
    // matched.
    while (count != expected && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        count = openDescriptors();
    }
    return count;
}

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    // An empty value counts as unset; text strtol cannot parse gives 0.
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

}  // namespace kweave::test
