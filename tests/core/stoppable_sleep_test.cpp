// A worker's pause ends as soon as its owner says stop, and otherwise when
// its time is up.
#include <gtest/gtest.h>

#include <chrono>

#include "stoppable_sleep.h"

namespace kweave::core {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

TEST(StoppableSleep, EndsWhenToldToStopOrWhenTheTimeIsUp) {
    // An hour that is cut short on the third question: it would not end otherwise.
    int asked = 0;
    EXPECT_FALSE(sleepUnlessStopped(hours(1), [&asked] { return ++asked < 3; }, milliseconds(1)));
    EXPECT_EQ(asked, 3);

    asked = 0;
    EXPECT_TRUE(sleepUnlessStopped(milliseconds(0), [&asked] { return ++asked > 0; }));
    EXPECT_EQ(asked, 1);
    // A stop that comes with the end of the time still counts.
    EXPECT_FALSE(sleepUnlessStopped(milliseconds(0), [] { return false; }));
    // Without anyone to ask, the whole time is slept.
    EXPECT_TRUE(sleepUnlessStopped(milliseconds(5), {}));
}

}  // namespace
}  // namespace kweave::core
