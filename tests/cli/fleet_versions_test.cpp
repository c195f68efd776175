// kweave versions: the firmware of the whole fleet, the version most devices
// run, and the odd ones out marked; a tie marks the whole column.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"

namespace kweave::clitest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The simulator fault set on Rx 5 targets this request, and that device then reads as unreachable.
constexpr int kGetMac = 27;

// Device order in routedFleet(3, 5, 30): three transmitters, then five receivers, eight in all.
enum Index { kTx1, kTx2, kTx3, kRx1, kRx2, kRx3, kRx4, kRx5 };

// Tx 3 runs TX 1.9 against the others' TX 2.0. Rx 3 to Rx 5 get RX 4.0, which leaves the readable
// receivers split 2 against 2.
std::vector<sim::SimDevice> versionedFleet() {
    std::vector<sim::SimDevice> fleet = routedFleet(3, 5, 30);
    fleet[kTx3].txFirmwareVersion = "TX 1.9";
    fleet[kRx3].rxFirmwareVersion = "RX 4.0";
    fleet[kRx4].rxFirmwareVersion = "RX 4.0";
    fleet[kRx5].rxFirmwareVersion = "RX 4.0";  // unread below: it must not break the tie
    return fleet;
}

// Turns a JSON array into its strings; get throws on an item that is not a string.
std::vector<std::string> texts(const Json& array) {
    std::vector<std::string> out;
    for (const Json& item : array) out.push_back(item.get<std::string>());
    return out;
}

class VersionsTest : public ::testing::Test {
protected:
    VersionsTest() { lan_.sim().setCommandFault(kRx5, kGetMac, {sim::FaultKind::Silent}); }

    // Declared before lan_ so it is built first, since lan_ is constructed from it.
    const std::vector<sim::SimDevice> fleet_ = versionedFleet();
    SimulatedLan lan_{fleet_};
};

TEST_F(VersionsTest, JsonGivesEachDevicesVersionsTheOddOnesAndTheCommonOnes) {
    const CliRun run = runKweave({"versions", "--time", "1", "--json"});
    EXPECT_EQ(run.exitCode, 1);  // Rx 5 did not answer
    EXPECT_THAT(run.err, HasSubstr("the versions of 1 of 8 devices could not be read"));
    const Json report = parsedJson(run.out);

    std::map<std::string, const Json*> byMac;
    // Devices are keyed by MAC, so their order in the report does not matter; eight distinct keys
    // also shows no device was listed twice.
    for (const Json& device : member(report, "devices")) byMac[member(device, "mac").get<std::string>()] = &device;
    ASSERT_EQ(byMac.size(), 8u);
    // at throws if a device's MAC is missing from the report.
    const auto device = [&](Index i) -> const Json& { return *byMac.at(macText(fleet_[i])); };

    EXPECT_EQ(member(device(kTx1), "txFirmware").get<std::string>(), "TX 2.0");
    EXPECT_EQ(member(device(kTx1), "encoderFirmware").get<std::string>(), "ENC 1.0");
    EXPECT_FALSE(device(kTx1).contains("rxFirmware"));
    // A device running the common version has an empty "odd" list.
    EXPECT_TRUE(member(device(kTx1), "odd").empty());
    EXPECT_THAT(texts(member(device(kTx3), "odd")), ElementsAre("txFirmware"));
    for (const Index rx : {kRx1, kRx2, kRx3, kRx4}) {
        EXPECT_FALSE(device(rx).contains("txFirmware"));
        EXPECT_THAT(texts(member(device(rx), "odd")), ElementsAre("rxFirmware")) << "a tie marks every receiver";
    }
    // The unreadable device gets a null version and is never marked odd.
    EXPECT_EQ(member(device(kRx5), "status").get<std::string>(), "unreachable");
    EXPECT_TRUE(member(device(kRx5), "rxFirmware").is_null());
    EXPECT_TRUE(member(device(kRx5), "odd").empty());

    const Json& summary = member(report, "summary");
    const Json& tx = member(summary, "txFirmware");
    EXPECT_EQ(member(tx, "common").get<std::string>(), "TX 2.0");
    // "read" counts only devices whose version was read: all 3 transmitters, but 4 of the 5
    // receivers.
    EXPECT_EQ(member(tx, "read").get<int64_t>(), 3);
    EXPECT_EQ(member(member(tx, "versions"), "TX 2.0").get<int64_t>(), 2);
    EXPECT_EQ(member(member(tx, "versions"), "TX 1.9").get<int64_t>(), 1);
    EXPECT_EQ(member(member(summary, "encoderFirmware"), "common").get<std::string>(), "ENC 1.0");
    const Json& rx = member(summary, "rxFirmware");
    // With a 2 against 2 tie there is no common Rx version, so the value is null.
    EXPECT_TRUE(member(rx, "common").is_null());
    EXPECT_EQ(member(rx, "read").get<int64_t>(), 4);
}

// Columns are tab separated. An odd value gets " *", and the unreachable receiver shows "-----" in
// the Rx column. The summary lines give counts, or list the tied versions.
TEST_F(VersionsTest, TheTableMarksTheOddOnesAndSaysWhatIsCommon) {
    const CliRun run = runKweave({"versions", "--time", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, HasSubstr("\t" + macText(fleet_[kTx3]) + "\tTX 1.9 *\tENC 1.0\t\tok\n"));
    EXPECT_THAT(run.out, HasSubstr("\t" + macText(fleet_[kTx1]) + "\tTX 2.0\tENC 1.0\t\tok\n"));
    EXPECT_THAT(run.out, HasSubstr("\t" + macText(fleet_[kRx5]) + "\t\t\t-----\tunreachable\n"));
    EXPECT_THAT(run.out, HasSubstr("Tx firmware: TX 2.0 on 2 of 3; 1 odd one out, marked *\n"));
    EXPECT_THAT(run.out, HasSubstr("Encoder firmware: ENC 1.0 on all 3\n"));
    EXPECT_THAT(run.out,
                HasSubstr("Rx firmware: no single common version among 4 (RX 3.0: 2, RX 4.0: 2); all marked *\n"));
}

}  // namespace
}  // namespace kweave::clitest
