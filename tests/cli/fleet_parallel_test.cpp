// Whatever --parallel is, every fleet command prints the same thing in the
// same order and ends with the same exit code. The fleet has a device only
// MAC reaches, one whose address another device answers, an odd firmware
// version, a link down, and early devices that answer late, so under
// --parallel the reads end in another order than they start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"

namespace kweave::clitest {
namespace {

constexpr int kTx = 3;
constexpr int kRx = 9;
constexpr int kGetMac = 27;
constexpr int kLinkStatus = 13;

std::vector<sim::SimDevice> mixedFleet() {
    std::vector<sim::SimDevice> fleet = routedFleet(kTx, kRx, 70);
    fleet[kTx + 6].rxFirmwareVersion = "RX 2.9";  // missed the last upgrade
    fleet[1].linkUp = false;
    return fleet;
}

// What legitimately differs between two runs: clock times and durations.
std::string withoutTimes(std::string text) {
    static const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    static const std::regex seconds(R"(\t\d+\.\d s\t)");
    static const std::regex milliseconds(R"("milliseconds":\d+)");
    text = std::regex_replace(text, timestamp, "TIME");
    text = std::regex_replace(text, seconds, "\tSECONDS\t");
    return std::regex_replace(text, milliseconds, "\"milliseconds\":N");
}

class FleetParallelTest : public ::testing::Test {
protected:
    FleetParallelTest() {
        sim::Simulator& sim = lan_.sim();
        // Addresses change once the devices listen on their own.
        sim::SimDevice away = sim.device(kTx + 1);
        away.ip = {198, 18, 0, 9};  // outside the PC's subnet
        sim.setDevice(kTx + 1, away);
        sim::SimDevice twin = sim.device(kTx + 4);
        twin.ip = fleet_[kTx + 2].ip;  // answered by another receiver
        sim.setDevice(kTx + 4, twin);
        for (const int early : {0, kTx}) {
            sim.setCommandFault(early, kGetMac, {sim::FaultKind::Delay, 250});
            sim.setCommandFault(early, kLinkStatus, {sim::FaultKind::Delay, 250});
        }
    }

    const std::vector<sim::SimDevice> fleet_ = mixedFleet();
    SimulatedLan lan_{fleet_};
    const ImageFile image_{20000};
};

TEST_F(FleetParallelTest, EveryFleetCommandPrintsTheSameWithOneOrEightAtOnce) {
    struct Case {
        std::vector<std::string> args;
        bool sameErrors;  // false: the upgrade's progress log, whose lines interleave
    };
    const Case cases[] = {
        {{"inventory", "--json"}, true},
        {{"versions"}, true},
        {{"check", "--json"}, true},
        {{"watch", "--count", "1"}, true},
        {{"upgrade", "--all-rx", image_.path()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<CliRun> runs;
        for (const char* parallel : {"1", "8"}) {
            std::vector<std::string> args = c.args;
            for (const char* extra : {"--time", "1", "--parallel", parallel}) args.emplace_back(extra);
            runs.push_back(runKweave(args));
        }
        ASSERT_FALSE(runs[0].out.empty()) << runs[0].err;
        EXPECT_EQ(runs[0].exitCode, runs[1].exitCode);
        EXPECT_EQ(withoutTimes(runs[0].out), withoutTimes(runs[1].out));
        if (c.sameErrors) {
            EXPECT_EQ(runs[0].err, runs[1].err);
        }
    }
}

}  // namespace
}  // namespace kweave::clitest
