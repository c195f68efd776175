// kweave set-by-mac: the broadcast reaches every simulated device, only the
// one with the MAC changes, whichever way the MAC is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "json_reading.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;

// loopbackDevice builds the MAC from kind and last octet, so the transmitter is 02:0A:BC:00:01:02
// and the two receivers end in 00:00:03 and 00:00:04.
std::vector<sim::SimDevice> fleet() {
    return {loopbackDevice(1, "Stage Tx", 2), loopbackDevice(0, "Stage Left", 3), loopbackDevice(0, "Stage Right", 4)};
}

class SetByMacTest : public ::testing::Test {
protected:
    // Compares name, group and ID one by one for readable failures, then the whole device with ==,
    // so a change to any other field fails too.
    void expectFleet(const std::vector<sim::SimDevice>& expected) {
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("device " + std::to_string(i));
            const sim::SimDevice actual = lan_.sim().device(static_cast<int>(i));
            EXPECT_EQ(actual.name, expected[i].name);
            EXPECT_EQ(actual.groupId, expected[i].groupId);
            EXPECT_EQ(actual.deviceId, expected[i].deviceId);
            EXPECT_TRUE(actual == expected[i]) << "other state changed";
        }
    }

    // expected_ and lan_ both start from fleet(); each case applies its change to expected_ and
    // the simulator keeps its state, so changes accumulate from case to case.
    std::vector<sim::SimDevice> expected_ = fleet();
    SimulatedLan lan_{fleet()};
};

struct MacCase {
    std::vector<std::string> args;  // after "set-by-mac"
    int device;
    int code;  // the broadcast request
    // The edit the command should make to the addressed device in expected_.
    std::function<void(sim::SimDevice&)> change;
};

TEST_F(SetByMacTest, ChangesOnlyTheAddressedDevice) {
    // The MAC spellings mix colons, hyphens and none, upper and lower case; name requests carry
    // code 84, group 80 and ID 88, the transmitter is selected with both "--kind tx" and
    // "--kind=tx", and one name holds multi-byte UTF-8.
    const MacCase cases[] = {
        {{"02:0a:bc:00:00:03", "name", "Stage Centre"}, 1, 84, [](sim::SimDevice& d) { d.name = "Stage Centre"; }},
        {{"020ABC000004", "group", "300"}, 2, 80, [](sim::SimDevice& d) { d.groupId = 300; }},
        {{"02-0A-BC-00-00-04", "id", "42"}, 2, 88, [](sim::SimDevice& d) { d.deviceId = 42; }},
        {{"020abc000102", "group", "9", "--kind", "tx"}, 0, 80, [](sim::SimDevice& d) { d.groupId = 9; }},
        {{"02:0A:BC:00:01:02", "name", "Main \xE2\x86\x92 Tx", "--kind=tx"},
         0,
         84,
         [](sim::SimDevice& d) { d.name = "Main \xE2\x86\x92 Tx"; }},
        {{"020ABC000003", "id", "255"}, 1, 88, [](sim::SimDevice& d) { d.deviceId = 255; }},
    };
    for (const MacCase& c : cases) {
        std::vector<std::string> args{"set-by-mac"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        // Clears the recorded requests so that only this run's broadcast is counted.
        lan_.sim().clearRequests();
        const CliRun run = runKweave(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr(" set to "));
        c.change(expected_[c.device]);
        expectFleet(expected_);

        const std::vector<sim::RecordedRequest> requests = lan_.sim().requests();
        // Exactly one request per run: a UDP broadcast, not TCP, whose payload begins with the
        // target's six MAC bytes.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_FALSE(requests[0].overTcp) << "by MAC means a broadcast";
        EXPECT_EQ(requests[0].code, c.code);
        const sim::Mac& mac = expected_[c.device].mac;
        // The size check comes first so std::equal never reads past a short payload.
        ASSERT_GE(requests[0].payload.size(), 6u);
        EXPECT_TRUE(std::equal(mac.begin(), mac.end(), requests[0].payload.begin()));
    }
}

TEST_F(SetByMacTest, JsonEchoesTheChange) {
    const CliRun run = runKweave({"set-by-mac", "02:0a:bc:00:00:03", "group", "17", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    // The MAC is echoed in kweave's own form, twelve upper-case hex digits, though it was given
    // lower case with colons.
    EXPECT_EQ(json->at("mac").get<std::string>(), "020ABC000003");
    EXPECT_EQ(json->at("setting").get<std::string>(), "group");
    EXPECT_EQ(json->at("value").get<int64_t>(), 17);
}

// No simulated device has a MAC ending in 99: exit code 1, nothing on stdout, the error names the
// MAC in normalised form, and the fleet is unchanged.
TEST_F(SetByMacTest, NoDeviceWithThatMacExitsOneAndChangesNothing) {
    const CliRun run = runKweave({"set-by-mac", "02:0a:bc:00:00:99", "name", "Nobody"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kweave: no device with MAC 020ABC000099 confirmed the new name\n");
    expectFleet(expected_);
}

}  // namespace
}  // namespace kweave::clitest
