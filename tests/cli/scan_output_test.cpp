// kweave scan against simulated devices on loopback: what is printed for a
// fleet, as lines and as JSON, and what an empty LAN gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "devicelink.h"
#include "free_port.h"
#include "json_reading.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;

std::string ipText(const sim::Ipv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

std::string macText(const sim::Mac& mac) {
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

// Discovery carries only the low byte of the device ID.
int announcedId(const sim::SimDevice& d) { return d.deviceId & 0xFF; }

std::string expectedLine(const sim::SimDevice& d) {
    return std::string(d.kind == 1 ? "Tx" : "Rx") + "\t" + std::to_string(announcedId(d)) + "\t" + d.name + "\t" +
           std::to_string(d.groupId) + "\t" + ipText(d.ip) + "\t" + macText(d.mac) + "\n";
}

// Two transmitters and three receivers; the fleet's names (Tx-01 …, Rx-01 …)
// already are in the order the scan sorts them.
std::vector<sim::SimDevice> testFleet() {
    std::vector<sim::SimDevice> fleet = sim::makeFleet(2, 3, 7);
    fleet[0].deviceId = 258;
    fleet[1].mac = {0x02, 0xAB, 0xCD, 0xEF, 0x0A, 0x0B};
    fleet[2].groupId = 65535;
    return fleet;
}

class ScanOutputTest : public ::testing::Test {
protected:
    std::vector<sim::SimDevice> fleet_ = testFleet();
    SimulatedLan lan_{fleet_};
};

TEST_F(ScanOutputTest, ListsEveryDeviceOnceTransmittersFirstWithExactFields) {
    const CliRun run = runKweave({"scan", "--time", "1", "--verbose"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string expected;
    for (const sim::SimDevice& d : fleet_) expected += expectedLine(d);
    EXPECT_EQ(run.out, expected);
    // --verbose puts the device link's lines on err and keeps out for results.
    EXPECT_THAT(run.err, HasSubstr("UDP Socket Bind done"));
    EXPECT_THAT(run.err, HasSubstr("Select timeout"));
    // One second of scanning is two discovery rounds.
    EXPECT_EQ(lan_.sim().requestCount(kDiscoveryRequestCode), 2);
}

TEST_F(ScanOutputTest, JsonParsesBackToTheSameDevices) {
    const CliRun run = runKweave({"scan", "--json", "--time=1"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "diagnostics are off without --verbose";
    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    ASSERT_TRUE(json->is_array());
    ASSERT_EQ(json->size(), fleet_.size());
    for (size_t i = 0; i < fleet_.size(); ++i) {
        const sim::SimDevice& d = fleet_[i];
        const auto& m = (*json)[i];
        SCOPED_TRACE(d.name);
        ASSERT_EQ(m.size(), 6u);
        EXPECT_EQ(m.at("kind").get<std::string>(), d.kind == 1 ? "Tx" : "Rx");
        EXPECT_TRUE(m.at("deviceId").is_number_integer());
        EXPECT_EQ(m.at("deviceId").get<int64_t>(), announcedId(d));
        EXPECT_EQ(m.at("name").get<std::string>(), d.name);
        EXPECT_EQ(m.at("groupId").get<int64_t>(), d.groupId);
        EXPECT_EQ(m.at("ip").get<std::string>(), ipText(d.ip));
        EXPECT_EQ(m.at("mac").get<std::string>(), macText(d.mac));
    }
}

// Naming an adapter scans through a link bound to it (loopback here, where
// the simulator is) and ends every line with the adapter's name.
TEST_F(ScanOutputTest, ThroughANamedAdapterEveryDeviceShowsIt) {
    const CliRun lines = runKweave({"scan", "--time", "1", "--interface", "lo"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    std::string expected;
    for (const sim::SimDevice& d : fleet_) {
        std::string line = expectedLine(d);
        expected += line.insert(line.size() - 1, "\tlo");
    }
    EXPECT_EQ(lines.out, expected);

    const CliRun json = runKweave({"scan", "--json", "--time", "1", "--interface=lo"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = parseJson(json.out);
    ASSERT_TRUE(parsed && parsed->is_array()) << json.out;
    ASSERT_EQ(parsed->size(), fleet_.size());
    for (const auto& m : *parsed) {
        EXPECT_EQ(m.size(), 7u);
        EXPECT_EQ(m.at("adapter").get<std::string>(), "lo");
    }
}

TEST(ScanEmptyLanTest, NoAnswerIsSuccessWithNothingListed) {
    const uint16_t pcPort = freePortPair();
    // Holding the device ports keeps a simulator of a test running alongside
    // from taking them and answering this scan.
    uint16_t devicePort = 0;
    std::unique_ptr<PortHolder> deviceUdp;
    std::unique_ptr<PortHolder> deviceTcp;
    while (!deviceUdp || !deviceUdp->held() || !deviceTcp->held()) {
        devicePort = freePortPair();
        if (devicePort == pcPort) continue;
        deviceUdp = std::make_unique<PortHolder>(PortHolder::Udp, devicePort);
        deviceTcp = std::make_unique<PortHolder>(PortHolder::Tcp, devicePort);
    }
    const LoopbackEnvironment environment(pcPort, devicePort);

    const CliRun lines = runKweave({"scan", "--time", "1"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(lines.out, "");
    const CliRun json = runKweave({"scan", "--time", "1", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "[]\n");
}

}  // namespace
}  // namespace kweave::clitest
