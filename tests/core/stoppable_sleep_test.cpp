// A worker's pause ends as soon as its owner says stop, and otherwise when
// its time is up.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

#include "stoppable_sleep.h"

namespace kweave::core {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

TEST(StoppableSleep, EndsWhenToldToStopOrWhenTheTimeIsUp) {
    // An hour that is cut short on the third question: it would not end otherwise.
    int asked = 0;
    EXPECT_FALSE(sleepUnlessStopped(
        hours(1), [&asked] { return ++asked < 3; }, milliseconds(1)));
    EXPECT_EQ(asked, 3);

    asked = 0;
    EXPECT_TRUE(sleepUnlessStopped(milliseconds(0), [&asked] { return ++asked > 0; }));
    EXPECT_EQ(asked, 1);
    // A stop that comes with the end of the time still counts.
    EXPECT_FALSE(sleepUnlessStopped(milliseconds(0), [] { return false; }));
    // Without anyone to ask, the whole time is slept.
    EXPECT_TRUE(sleepUnlessStopped(milliseconds(5), std::function<bool()>()));
}

// A stop requested while a worker sleeps wakes it: the hour is not slept.
TEST(StoppableSleep, AStopTokenWakesTheSleeperAtOnce) {
    std::stop_source stop;
    std::thread stopper([&stop] { stop.request_stop(); });
    EXPECT_FALSE(sleepUnlessStopped(hours(1), stop.get_token()));
    stopper.join();
    EXPECT_FALSE(sleepUnlessStopped(milliseconds(0), stop.get_token()));
    EXPECT_TRUE(sleepUnlessStopped(milliseconds(1), std::stop_source().get_token()));
}

}  // namespace
}  // namespace kweave::core
