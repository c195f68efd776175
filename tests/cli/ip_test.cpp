// kweave ip: addresses and DHCP by MAC, the reboot only after every change
// was confirmed, and the order the device sees them in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"

namespace kweave::clitest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The request codes the simulator records. Each case below lists the codes it expects, in the
// order the device must receive them.
constexpr int kSetIpAddress = 92;
constexpr int kSetDhcp = 98;
constexpr int kReboot = 100;

class IpCommandTest : public ::testing::Test {
protected:
    // Returns the code of each request the simulator holds, in arrival order, and fails the test
    // for any request sent over TCP. Without a clearRequests call, it covers every request since
    // the fixture was built.
    std::vector<int> requestCodes() {
        std::vector<int> codes;
        for (const sim::RecordedRequest& r : lan_.sim().requests()) {
            EXPECT_FALSE(r.overTcp);
            codes.push_back(r.code);
        }
        return codes;
    }

    // Two devices. The tests address 020ABC000003 and expect the change at simulator index 1, the
    // second entry; index 0 must stay as it was.
    SimulatedLan lan_{{loopbackDevice(1, "Desk Tx", 2), loopbackDevice(0, "Wall Rx", 3)}};
};

struct IpCase {
    std::vector<std::string> args;  // after "ip"
    std::vector<int> codes;         // requests in order
};

TEST_F(IpCommandTest, SendsTheChangesInOrderAndRebootsOnlyWhenAsked) {
    // MACs are accepted bare or colon-separated in lower case, and option values may come after a
    // space or after '='. The reboot code appears only when --reboot is given, and it comes last
    // in both such cases.
    const IpCase cases[] = {
        {{"020ABC000003", "--dhcp", "on"}, {kSetDhcp}},
        {{"020ABC000003", "--dhcp", "off", "--reboot"}, {kSetDhcp, kReboot}},
        {{"02:0a:bc:00:01:02", "--address", "10.0.0.9", "--netmask", "255.255.255.0", "--gateway", "10.0.0.1"},
         {kSetIpAddress}},
        {{"02:0a:bc:00:01:02", "--address=10.0.0.9", "--netmask=255.255.255.0", "--gateway=10.0.0.1", "--dhcp", "off",
          "--reboot"},
         {kSetIpAddress, kSetDhcp, kReboot}},
    };
    for (const IpCase& c : cases) {
        std::vector<std::string> args{"ip"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        // Cleared before each case, so each case's codes are compared alone and not added to the
        // previous case's.
        lan_.sim().clearRequests();
        const CliRun run = runKweave(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(requestCodes(), ElementsAreArray(c.codes));
    }
}

TEST_F(IpCommandTest, AddressesAndDhcpReachOnlyTheAddressedDevice) {
    // A copy taken before any command. Comparing it at the end shows that neither change reached
    // the other device.
    const sim::SimDevice untouched = lan_.sim().device(0);
    const CliRun fixed = runKweave(
        {"ip", "020ABC000003", "--address", "192.168.7.20", "--netmask", "255.255.0.0", "--gateway", "192.168.0.1"});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    EXPECT_EQ(fixed.out, "addresses of 020ABC000003 set\n");
    sim::SimDevice rx = lan_.sim().device(1);
    EXPECT_EQ(rx.ip, (sim::Ipv4{192, 168, 7, 20}));
    EXPECT_EQ(rx.netmask, (sim::Ipv4{255, 255, 0, 0}));
    EXPECT_EQ(rx.gateway, (sim::Ipv4{192, 168, 0, 1}));

    const CliRun dhcp = runKweave({"ip", "020ABC000003", "--dhcp", "on"});
    ASSERT_EQ(dhcp.exitCode, 0) << dhcp.err;
    EXPECT_EQ(dhcp.out, "DHCP of 020ABC000003 on\n");
    EXPECT_TRUE(lan_.sim().device(1).dhcp);
    EXPECT_TRUE(lan_.sim().device(0) == untouched);
}

TEST_F(IpCommandTest, AnUnconfirmedAddressChangeSendsNoReboot) {
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    // With set-address silent on device 1, no confirmation arrives. The run must fail with exit 1
    // and stop before the reboot, so only the address request is recorded.
    lan_.sim().setCommandFault(1, kSetIpAddress, silent);
    const CliRun run = runKweave({"ip", "020ABC000003", "--address", "10.0.0.9", "--netmask", "255.255.255.0",
                                  "--gateway", "10.0.0.1", "--reboot"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kweave: no device with MAC 020ABC000003 confirmed the new addresses\n");
    EXPECT_THAT(requestCodes(), ElementsAreArray({kSetIpAddress}));
}

}  // namespace
}  // namespace kweave::clitest
