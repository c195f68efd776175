// kweave check on a fleet of 8 transmitters and 24 receivers: every kind of
// routing and addressing problem planted once, found with the devices
// involved; and the same fleet without them found clean.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"

namespace kweave::clitest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

constexpr int kTx = 8;
constexpr int kRx = 24;
constexpr size_t rx(int number) { return static_cast<size_t>(kTx + number - 1); }  // Rx 1 is index 8
constexpr size_t tx(int number) { return static_cast<size_t>(number - 1); }

struct Problem {
    std::string type;
    std::set<std::string> macs;
    bool operator==(const Problem&) const = default;
};

void PrintTo(const Problem& p, std::ostream* os) {
    *os << p.type << " {";
    for (const std::string& mac : p.macs) *os << mac << " ";
    *os << "}";
}

// Planted before the simulator starts: what discovery reports as the
// devices' own settings.
std::vector<sim::SimDevice> troubledFleet() {
    std::vector<sim::SimDevice> fleet = routedFleet(kTx, kRx, 10);
    // Tx 8 joins Tx 1's group; its receivers follow, so none is left behind.
    const uint16_t abandoned = fleet[tx(8)].groupId;
    for (sim::SimDevice& d : fleet) {
        if (d.groupId == abandoned) d.groupId = fleet[tx(1)].groupId;
    }
    fleet[rx(5)].groupId = 200;  // no transmitter has 200 (the fleet uses 1 to 99)
    fleet[tx(4)].deviceId = fleet[tx(3)].deviceId;
    fleet[rx(11)].deviceId = fleet[rx(10)].deviceId;
    return fleet;
}

// Addresses change once the simulator runs: devices keep listening where
// they were, discovery reports the new address.
void plantAddresses(sim::Simulator& sim) {
    sim::SimDevice copy = sim.device(static_cast<int>(rx(7)));
    copy.ip = sim.device(static_cast<int>(rx(8))).ip;
    sim.setDevice(static_cast<int>(rx(7)), copy);
    sim::SimDevice away = sim.device(static_cast<int>(rx(12)));
    away.ip = {198, 18, 0, 12};  // never contacted: check sends nothing but the scan
    sim.setDevice(static_cast<int>(rx(12)), away);
}

std::set<std::string> macsOf(const std::vector<sim::SimDevice>& fleet, std::initializer_list<size_t> indices) {
    std::set<std::string> macs;
    for (const size_t i : indices) macs.insert(macText(fleet[i]));
    return macs;
}

class FleetCheckTest : public ::testing::Test {
protected:
    FleetCheckTest() { plantAddresses(lan_.sim()); }

    const std::vector<sim::SimDevice> fleet_ = troubledFleet();
    SimulatedLan lan_{fleet_};
};

TEST_F(FleetCheckTest, FindsEveryPlantedProblemWithTheDevicesInvolved) {
    const CliRun run = runKweave({"check", "--time", "1", "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const Json report = parsedJson(run.out);
    EXPECT_EQ(member(report, "pcSubnet").get<std::string>(), "127.0.0.0/8");
    EXPECT_EQ(member(report, "transmitters").get<int64_t>(), kTx);
    EXPECT_EQ(member(report, "receivers").get<int64_t>(), kRx);

    std::vector<Problem> found;
    for (const Json& problem : member(report, "problems")) {
        Problem p{member(problem, "type").get<std::string>(), {}};
        for (const Json& device : member(problem, "devices")) p.macs.insert(member(device, "mac").get<std::string>());
        EXPECT_FALSE(member(problem, "message").get<std::string>().empty());
        found.push_back(p);
    }
    const std::vector<Problem> expected = {
        {"shared-tx-group", macsOf(fleet_, {tx(1), tx(8)})},
        {"rx-group-without-tx", macsOf(fleet_, {rx(5)})},
        {"duplicate-ip", macsOf(fleet_, {rx(7), rx(8)})},
        // Tx 1 to 8 and Rx 1 to 8 share IDs: only a repeat within one kind counts.
        {"duplicate-device-id", macsOf(fleet_, {tx(3), tx(4)})},
        {"duplicate-device-id", macsOf(fleet_, {rx(10), rx(11)})},
        {"outside-subnet", macsOf(fleet_, {rx(12)})},
    };
    EXPECT_THAT(found, UnorderedElementsAreArray(expected));

    // The value each problem is about.
    const auto& problems = member(report, "problems");
    ASSERT_EQ(problems.size(), expected.size());
    EXPECT_EQ(member(problems[0], "groupId").get<int64_t>(), fleet_[tx(1)].groupId);
    EXPECT_EQ(member(problems[1], "groupId").get<int64_t>(), 200);
    EXPECT_EQ(member(problems[2], "ip").get<std::string>(), "127.0.0.17");  // Rx 8's address
    EXPECT_EQ(member(problems[3], "deviceKind").get<std::string>(), "Tx");
    EXPECT_EQ(member(problems[4], "deviceKind").get<std::string>(), "Rx");
    EXPECT_EQ(member(problems[4], "deviceId").get<int64_t>(), fleet_[rx(10)].deviceId);
    EXPECT_EQ(member(problems[5], "pcSubnet").get<std::string>(), "127.0.0.0/8");

    // Checking sends nothing but discovery.
    for (const sim::RecordedRequest& request : lan_.sim().requests()) EXPECT_EQ(request.code, 254);
}

TEST_F(FleetCheckTest, TextNamesEachProblemAndListsItsDevices) {
    const CliRun run = runKweave({"check", "--time", "1"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string group = std::to_string(fleet_[tx(1)].groupId);
    EXPECT_THAT(run.out, HasSubstr("2 transmitters share group ID " + group + ":\n"));
    EXPECT_THAT(run.out, HasSubstr("1 receiver in group ID 200, which no transmitter has:\n"));
    EXPECT_THAT(run.out, HasSubstr("2 devices share IPv4 address 127.0.0.17:\n"));
    EXPECT_THAT(run.out, HasSubstr("2 receivers share device ID " + std::to_string(fleet_[rx(10)].deviceId) + ":\n"));
    EXPECT_THAT(run.out, HasSubstr("1 device outside the PC's subnet 127.0.0.0/8: only commands by MAC reach it:\n"));
    EXPECT_THAT(run.out, HasSubstr("\t198.18.0.12\t" + macText(fleet_[rx(12)]) + "\n"));
    EXPECT_THAT(run.out, EndsWith("\n6 problems among 8 Tx and 24 Rx\n"));
}

TEST(FleetCheckCleanTest, ARoutedFleetIsCleanAndExitsZero) {
    SimulatedLan lan(routedFleet(kTx, kRx, 10));
    const CliRun run = runKweave({"check", "--time", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "no problems among 8 Tx and 24 Rx\n");
}

}  // namespace
}  // namespace kweave::clitest
