// Every command that takes --interface or --all-adapters, run through a link
// bound to loopback (where the simulator is): the command goes out through
// that adapter's link and does what it does without the option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"
#include "mode_test_support.h"

namespace kweave::clitest {
namespace {

// Each test gets a fresh fleet of one transmitter and two receivers on loopback; lan_ is declared
// after fleet_ because members are initialised in declaration order and lan_ is built from fleet_.
class ThroughLoopbackAdapter : public ::testing::Test {
protected:
    std::vector<sim::SimDevice> fleet_ = routedFleet(1, 2, 41);  // Tx, Rx, Rx
    SimulatedLan lan_{fleet_};
};

TEST_F(ThroughLoopbackAdapter, SingleDeviceCommandsReachTheirDevice) {
    // The simulator listens on 127.0.0.x, so receiver 1's address is built from the last octet of
    // its configured IP.
    const std::string rxAddress = "127.0.0." + std::to_string(fleet_[1].ip[3]);
    // set-by-mac addresses the device by MAC rather than by IP, so success shows as groupId 61 on
    // device 1 in the simulator.
    const CliRun byMac = runKweave({"set-by-mac", macText(fleet_[1]), "group", "61", "--interface", "lo"});
    EXPECT_EQ(byMac.exitCode, 0) << byMac.err;
    EXPECT_EQ(lan_.sim().device(1).groupId, 61);

    // Uses the joined "--interface=lo" spelling, so both forms of the option are parsed; get then
    // must read back the 62 that set wrote.
    const CliRun set = runKweave({"set", rxAddress, "group", "62", "--interface=lo"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    const CliRun get = runKweave({"get", rxAddress, "group", "--interface", "lo"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "62\n");
}

TEST_F(ThroughLoopbackAdapter, FleetCommandsWorkOnTheDevicesTheAdapterFound) {
    // ASSERT stops the test if the scan over lo fails, since the upgrade below needs the devices
    // it finds.
    const CliRun versions = runKweave({"versions", "--time", "1", "--json", "--interface", "lo"});
    ASSERT_EQ(versions.exitCode, 0) << versions.err;

    const ImageFile image(64 * 1024);
    // --all-rx sends the image to both receivers, indices 1 and 2, and each must end up holding
    // exactly the file's bytes.
    const CliRun upgrade = runKweave({"upgrade", "--all-rx", image.path(), "--time", "1", "--interface", "lo"});
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.out << upgrade.err;
    EXPECT_EQ(lan_.sim().uploadedImage(1), image.bytes());
    EXPECT_EQ(lan_.sim().uploadedImage(2), image.bytes());
}

TEST_F(ThroughLoopbackAdapter, ModeApplySendsAndReadsBackThroughTheAdapter) {
    const TempFolder folder;
    const std::string modeFile = folder.file("modes.xml");
    // capture records the fleet's settings as mode "Day"; receiver 2 is then moved to group 99
    // directly in the simulator, so apply has a difference to put back.
    const CliRun capture = runMode(modeFile, {"capture", "Day", "--time", "1", "--interface", "lo"});
    ASSERT_EQ(capture.exitCode, 0) << capture.err;
    sim::SimDevice moved = lan_.sim().device(2);
    moved.groupId = 99;
    lan_.sim().setDevice(2, moved);

    const CliRun apply = runMode(modeFile, {"apply", "Day", "--time", "1", "--interface", "lo"});
    EXPECT_EQ(apply.exitCode, 0) << apply.out << apply.err;
    // apply must restore the group receiver 2 had when captured, which is the one the fleet
    // started with.
    EXPECT_EQ(lan_.sim().device(2).groupId, fleet_[2].groupId);
}

}  // namespace
}  // namespace kweave::clitest
