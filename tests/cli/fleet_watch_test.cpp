// kweave watch against a simulated fleet: the first refresh shows every
// device, later ones only the devices whose state changed; Ctrl-C ends it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"
#include "stop_request.h"

namespace kweave::clitest {
namespace {

using ::testing::EndsWith;

// The test counts requests of these two kinds to know how far the running watch has got.
constexpr int kLinkStatus = 13;
constexpr int kRxTxAddress = 263;

// Order in routedFleet(2, 3, 50): two transmitters, then three receivers.
enum Index { kTx1, kTx2, kRx1, kRx2, kRx3 };

// Collects, in output order, pointers into lines; they stay valid only while lines is unchanged.
std::vector<const Json*> linesFor(const std::vector<Json>& lines, const std::string& mac) {
    std::vector<const Json*> out;
    for (const Json& line : lines) {
        if (member(line, "mac").get<std::string>() == mac) out.push_back(&line);
    }
    return out;
}

// Polls every 10 ms with no time limit, so a condition that is never met hangs the test.
void waitFor(const std::function<bool()>& condition) {
    while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class WatchTest : public ::testing::Test {
protected:
    const std::vector<sim::SimDevice> fleet_ = routedFleet(2, 3, 50);  // Rx 1 and 3 follow Tx 1, Rx 2 Tx 2
    SimulatedLan lan_{fleet_};
};

TEST_F(WatchTest, FirstRefreshShowsEveryDeviceAndAQuietOneNothing) {
    // There are two refreshes but exactly one line per device, so an unchanged fleet prints
    // nothing on the second refresh.
    const CliRun run = runKweave({"watch", "--time", "1", "--count", "2", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> lines = parsedJsonLines(run.out);
    ASSERT_EQ(lines.size(), fleet_.size());
    // regex_match must cover the whole value, so "time" is exactly date and time to the second,
    // with nothing after it.
    const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    for (size_t i = 0; i < fleet_.size(); ++i) {
        SCOPED_TRACE(i);
        const auto found = linesFor(lines, macText(fleet_[i]));
        ASSERT_EQ(found.size(), 1u);
        const Json& line = *found.front();
        EXPECT_TRUE(std::regex_match(member(line, "time").get<std::string>(), timestamp));
        EXPECT_EQ(member(line, "status").get<std::string>(), "ok");
        EXPECT_EQ(member(line, "link").get<std::string>(), "up");
        EXPECT_EQ(member(line, "videoLock").get<std::string>(), "locked");
        EXPECT_EQ(member(line, "hdcp").get<std::string>(), "on");
        // The settings table's live settings that the device's kind reads, in its order.
        std::vector<std::string> members = {"time"};
        for (const std::string& key : deviceMembers()) members.push_back(key);
        members.push_back("status");
        const core::Family family = i >= kRx1 ? core::Family::Rx : core::Family::Tx;
        for (const std::string& key : settingMembers(core::liveSettings(), family)) members.push_back(key);
        // Member order is compared exactly: time, the device members, status, then the live
        // settings of the device's family.
        EXPECT_EQ(memberNames(line), members);
        // Only receivers carry txShown.
        EXPECT_EQ(line.contains("txShown"), i >= kRx1);
    }
    const Json& rx2 = *linesFor(lines, macText(fleet_[kRx2])).front();
    // Rx 2 follows Tx 2, the device at 127.0.0.3.
    EXPECT_EQ(member(rx2, "txShown").get<std::string>(), "127.0.0.3");
    EXPECT_EQ(member(rx2, "txShownName").get<std::string>(), fleet_[kTx2].name);
}

TEST_F(WatchTest, PlainLinesCarryTheTimeAndEveryValue) {
    const CliRun run = runKweave({"watch", "--time", "1", "--count", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // One refresh prints five lines, one per device.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5);
    // The settings table's later live settings, if any, follow.
    const std::string rx1 = "\tRx\t1\t" + fleet_[kRx1].name + "\t127.0.0.4\tok\tup\tlocked\ton\t" + fleet_[kTx1].name +
                            " (127.0.0.2)";
    EXPECT_THAT(run.out, testing::HasSubstr(rx1));
}

TEST_F(WatchTest, AChangeShowsOnceAndCtrlCEndsTheWatch) {
    sim::Simulator& sim = lan_.sim();
    // Runs on another thread so the test can change the simulator mid-watch. Without --count, only
    // the stop request ends the watch.
    auto watch = std::async(std::launch::async, [] { return runKweave({"watch", "--time", "1", "--json"}); });
    // The first refresh is complete once every receiver was asked for its transmitter.
    waitFor([&] { return sim.requestCount(kRxTxAddress) >= 3; });

    // The device is copied, changed and written back, since the change only takes effect through
    // setDevice.
    sim::SimDevice rx3 = sim.device(kRx3);
    rx3.linkUp = false;
    rx3.groupId = fleet_[kTx2].groupId;  // now it shows Tx 2
    sim.setDevice(kRx3, rx3);
    // Two more rounds of link requests: at least one whole refresh after the change.
    const int asked = sim.requestCount(kLinkStatus);
    // With 5 devices this waits for 10 more link requests past the count seen after the change.
    waitFor([&] { return sim.requestCount(kLinkStatus) >= asked + 2 * static_cast<int>(fleet_.size()); });
    // Delivers the same stop request as Ctrl-C; watch.get() then waits for the run to finish.
    platform::deliverStopRequest();
    const CliRun run = watch.get();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> lines = parsedJsonLines(run.out);
    const auto changed = linesFor(lines, macText(fleet_[kRx3]));
    // Rx 3 has at least two lines: the first refresh, and the refresh after its change.
    ASSERT_GE(changed.size(), 2u);
    EXPECT_EQ(member(*changed.front(), "link").get<std::string>(), "up");
    EXPECT_EQ(member(*changed.front(), "txShown").get<std::string>(), "127.0.0.2");
    EXPECT_EQ(member(*changed.back(), "link").get<std::string>(), "down");
    EXPECT_EQ(member(*changed.back(), "txShown").get<std::string>(), "127.0.0.3");
    EXPECT_EQ(member(*changed.back(), "txShownName").get<std::string>(), fleet_[kTx2].name);
    // Devices that never changed appear only in the first refresh.
    for (const Index quiet : {kTx1, kTx2, kRx1, kRx2}) EXPECT_EQ(linesFor(lines, macText(fleet_[quiet])).size(), 1u);
}

}  // namespace
}  // namespace kweave::clitest
