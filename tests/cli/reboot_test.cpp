// kweave reboot (by IP and by MAC) and factory-reset against the simulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"

namespace kweave::clitest {
namespace {

// Request codes the simulator records for each operation; each case's code is compared with the
// one request its command sends.
constexpr int kRebootByIp = 240;
constexpr int kRebootByMac = 100;
constexpr int kFactoryReset = 35;

class RebootTest : public ::testing::Test {
protected:
    SimulatedLan lan_{{loopbackDevice(1, "Rack Tx", 2), loopbackDevice(0, "Rack Rx", 3)}};
};

struct RebootCase {
    std::vector<std::string> args;
    int code;
    bool overTcp;
    int device;  // the device that received it over TCP; -1 for a broadcast
    std::string printed;
};

TEST_F(RebootTest, EachFormSendsOneRequestToTheRightDevice) {
    const RebootCase cases[] = {
        {{"reboot", "127.0.0.3"}, kRebootByIp, true, 1, "127.0.0.3 is rebooting\n"},
        {{"reboot", "127.0.0.2", "--kind", "tx"}, kRebootByIp, true, 0, "127.0.0.2 is rebooting\n"},
        {{"reboot", "--mac", "02:0A:BC:00:01:02"}, kRebootByMac, false, -1, "MAC 020ABC000102 is rebooting\n"},
        {{"factory-reset", "127.0.0.2"}, kFactoryReset, true, 0, "127.0.0.2 is back to factory settings\n"},
    };
    for (const RebootCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The simulator keeps every request it has seen, so without this clear the second case
        // would already find more than one recorded request.
        lan_.sim().clearRequests();
        const CliRun run = runKweave(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.printed);
        const std::vector<sim::RecordedRequest> requests = lan_.sim().requests();
        // ASSERT ends the whole test, skipping the remaining cases, and it keeps requests[0] from
        // being read when nothing was recorded.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].code, c.code);
        EXPECT_EQ(requests[0].overTcp, c.overTcp);
        EXPECT_EQ(requests[0].deviceIndex, c.device);
    }
}

TEST_F(RebootTest, FactoryResetUndoesChangedSettings) {
    // Held by value, so this keeps the receiver's settings from before the two sets below, as the
    // reference for what a reset must restore.
    const sim::SimDevice factory = lan_.sim().device(1);
    ASSERT_EQ(runKweave({"set", "127.0.0.3", "group", "4242"}).exitCode, 0);
    ASSERT_EQ(runKweave({"set", "127.0.0.3", "osd", "on"}).exitCode, 0);
    // Checks that the set really changed the group, so that matching the old value after the reset
    // shows a reset and not a set that never took.
    ASSERT_EQ(lan_.sim().device(1).groupId, 4242);

    const CliRun run = runKweave({"factory-reset", "127.0.0.3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lan_.sim().device(1).groupId, factory.groupId);
    EXPECT_EQ(lan_.sim().device(1).osdMode, factory.osdMode);
}

}  // namespace
}  // namespace kweave::clitest
