/*
 * Checks that a wake signal's wait handle polls as readable only between signalling and draining.
 * Three signals collapse into one pending state that a single drain clears, and a second drain
 * with nothing pending does not block. The last test has a thread blocked in a poll on the handle,
 * and a signal from the main thread must wake it.
 */
#include "wake_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "socket_poll.h"

namespace kweave::platform {
namespace {

using namespace std::chrono_literals;

bool readableWithin(const WakeSignal& wake, std::chrono::microseconds wait) {
    PollEntry entry{wake.waitHandle(), kPollReadable, 0};
    const WaitOutcome outcome = waitSockets({&entry, 1}, wait);
    EXPECT_FALSE(outcome.error.failed());
    // Readable only if exactly one entry is ready and its readable bit is set; a timeout leaves
    // ready at 0.
    return outcome.ready == 1 && (entry.happened & kPollReadable) != 0;
}

TEST(WakeSignal, IsQuietUntilSignalledAndQuietAgainOnceDrained) {
    WakeSignal wake;
    ASSERT_TRUE(wake.valid());
    EXPECT_FALSE(readableWithin(wake, 0us));
    wake.signal();
    wake.signal();
    wake.signal();
    EXPECT_TRUE(readableWithin(wake, 0us));
    wake.drain();
    EXPECT_FALSE(readableWithin(wake, 0us));
    wake.drain();  // nothing pending: returns at once
    EXPECT_FALSE(readableWithin(wake, 0us));
}

TEST(WakeSignal, WakesAThreadWaitingOnIt) {
    WakeSignal wake;
    ASSERT_TRUE(wake.valid());
    bool woken = false;
    // The 60 s only bounds the wait; the signal on the next line should end it long before.
    // `woken` is read only after the join.
    std::thread waiter([&] { woken = readableWithin(wake, 60s); });
    wake.signal();
    waiter.join();
    EXPECT_TRUE(woken);
}

}  // namespace
}  // namespace kweave::platform
