// The platform's small services: calendar parts, random bytes, the user's
// folders and stop requests.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>

#include "clock_parts.h"
#include "random_bytes.h"
#include "stop_request.h"
#include "user_places.h"

namespace kweave::platform {
namespace {

// Each case pairs a moment with its UTC parts; the table includes the epoch itself.
TEST(ClockParts, UtcPartsOfKnownMoments) {
    struct Case {
        std::time_t moment;
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0},
        {951782400, 2000, 2, 29, 0, 0, 0},  // a leap day
        {1700000000, 2023, 11, 14, 22, 13, 20},
    };
    for (const Case& c : cases) {
        // The moment goes into any failure message, so the failing case can be identified.
        SCOPED_TRACE(c.moment);
        const std::tm parts = utcParts(c.moment);
        // std::tm counts years from 1900 and months from 0, so both are shifted before the
        // comparison.
        EXPECT_EQ(parts.tm_year + 1900, c.year);
        EXPECT_EQ(parts.tm_mon + 1, c.month);
        EXPECT_EQ(parts.tm_mday, c.day);
        EXPECT_EQ(parts.tm_hour, c.hour);
        EXPECT_EQ(parts.tm_min, c.minute);
        EXPECT_EQ(parts.tm_sec, c.second);
    }
    // Local time is UTC moved by the zone: the same day give or take one.
    const std::tm local = localParts(1700000000);
    EXPECT_EQ(local.tm_year + 1900, 2023);
    // A tolerance of 1 accepts days 13 to 15, since a zone offset moves this moment by less than a
    // day. The year is checked exactly because November 14 is far from a year boundary.
    EXPECT_NEAR(local.tm_mday, 14, 1);
}

TEST(RandomBytes, FillsEveryByteAndNeverRepeats) {
    std::array<unsigned char, 32> first{};
    std::array<unsigned char, 32> second{};
    std::string error;
    ASSERT_TRUE(fillRandom(first, error)) << error;
    ASSERT_TRUE(fillRandom(second, error)) << error;
    // Equal fills would mean repeated output; a chance match of 32 random bytes is practically
    // impossible.
    EXPECT_NE(first, second);
    // Comparing with a value-initialised array catches a call that reports success but leaves the
    // buffer zeroed.
    EXPECT_NE(first, (std::array<unsigned char, 32>{}));
}

TEST(UserPlaces, FoldersAreAbsoluteAndTheSharedOneIsWindowsOnly) {
    const std::string data = userDataFolder();
    const std::string config = userConfigFolder();
    ASSERT_FALSE(data.empty());
    ASSERT_FALSE(config.empty());
#ifdef _WIN32
    const std::optional<std::string> shared = sharedFolder();
    ASSERT_TRUE(shared.has_value());
    // The second and third characters must be a colon and a backslash, the form of a drive-rooted
    // path.
    EXPECT_EQ(shared->substr(1, 2), ":\\") << *shared;
    EXPECT_EQ(data.substr(1, 2), ":\\") << data;
#else
    // Elsewhere there is no shared folder, and both user folders must start at the root.
    EXPECT_FALSE(sharedFolder().has_value());
    EXPECT_EQ(data.front(), '/');
    EXPECT_EQ(config.front(), '/');
#endif
}

#ifndef _WIN32
// Signals stand in for Ctrl-C here; a Windows console's control events are
// tried end to end with the programs.
volatile std::sig_atomic_t gEarlierHandlerRan = 0;
extern "C" void earlierHandler(int) { gEarlierHandlerRan = 1; }

TEST(StopRequests, AFlagCatchesTheFirstRequestAndGivesTheEarlierHandlerBack) {
    // An earlier handler is installed first, so the flag has one to replace and later put back.
    std::signal(SIGINT, earlierHandler);
    {
        StopFlag flag;
        EXPECT_FALSE(flag.raised());
        std::raise(SIGINT);
        EXPECT_TRUE(flag.raised());
        // The flag took the signal without passing it on to the handler it replaced.
        EXPECT_EQ(gEarlierHandlerRan, 0);
    }
    // With the flag destroyed, the signal must reach earlierHandler again, so the destructor
    // restored it.
    std::raise(SIGINT);
    EXPECT_EQ(gEarlierHandlerRan, 1);
    // Back to the default, so SIGINT raised later is not caught by this handler.
    std::signal(SIGINT, SIG_DFL);

    StopFlag again;
    EXPECT_FALSE(again.raised()) << "a new flag starts lowered";
}

TEST(StopRequests, AWaitTakesARequestThatCameBeforeIt) {
    StopWait stopRequests;
    // A zero wait only polls, returning false while no request is pending.
    EXPECT_FALSE(stopRequests.waitFor(std::chrono::milliseconds(0)));
    std::raise(SIGTERM);
    // The SIGTERM raised before this call is still reported, so requests are recorded, not only
    // waited for.
    EXPECT_TRUE(stopRequests.waitFor(std::chrono::milliseconds(0)));
    EXPECT_FALSE(stopRequests.waitFor(std::chrono::milliseconds(0))) << "taken once";
}
#endif

}  // namespace
}  // namespace kweave::platform
