// kweave route: names and MACs found in the scan, the receiver takes the
// transmitter's group ID by MAC and is read back; a name that does not name
// exactly one device of its kind changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "json_reading.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;

// Request code of a group-ID set; the refusal cases check that no request with it goes out.
constexpr int kSetGroupCode = 80;

// Two receivers share a name on purpose; groups start as the last octet.
std::vector<sim::SimDevice> fleet() {
    // Indices follow this order: 0 Stage, 1 Lectern, 2 and 3 both Hall, 4 Foyer. The MAC ends in
    // the kind byte and the octet, so Foyer (0, 6) is 020ABC000006.
    return {loopbackDevice(1, "Stage", 2), loopbackDevice(1, "Lectern", 5), loopbackDevice(0, "Hall", 3),
            loopbackDevice(0, "Hall", 4), loopbackDevice(0, "Foyer", 6)};
}

class RouteTest : public ::testing::Test {
protected:
    std::vector<uint16_t> groups() {
        std::vector<uint16_t> out;
        // Five is the size of fleet(); the result is indexed by device, the same as Case::device.
        for (int i = 0; i < 5; ++i) out.push_back(lan_.sim().device(i).groupId);
        return out;
    }
    CliRun route(std::vector<std::string> args) {
        // The subcommand goes first and a one-second scan is appended after the caller's own
        // arguments, so "--json" in a caller's list still comes before "--time".
        args.insert(args.begin(), "route");
        args.insert(args.end(), {"--time", "1"});
        return runKweave(args);
    }

    SimulatedLan lan_{fleet()};
};

TEST_F(RouteTest, ReceiverTakesTheTransmittersGroup) {
    struct Case {
        std::string rx, tx;
        int device;
        uint16_t group;
    };
    // Foyer takes Lectern's 5; the Hall at .3, named by its bare MAC, takes Stage's 2; the Hall at
    // .4, in lower-case colon form, takes Lectern's 5 from a dash-separated MAC. This shows that
    // each MAC spelling is accepted.
    const Case cases[] = {
        {"Foyer", "Lectern", 4, 5},
        {"020ABC000003", "Stage", 2, 2},
        {"02:0a:bc:00:00:04", "02-0A-BC-00-01-05", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx + " <- " + c.tx);
        // Rebuilt from the live state in each case, because earlier cases have already moved
        // groups. Only the target's entry changes, so the comparison also proves that no other
        // device was touched.
        std::vector<uint16_t> expected = groups();
        expected[static_cast<size_t>(c.device)] = c.group;
        const CliRun run = route({c.rx, c.tx});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr(" now shows "));
        EXPECT_THAT(run.out, HasSubstr("group ID " + std::to_string(c.group) + "\n"));
        EXPECT_EQ(groups(), expected);
    }
}

TEST_F(RouteTest, RefusesNamesThatDoNotNameOneDeviceOfTheKind) {
    struct Case {
        std::string rx, tx, message;
    };
    // One case for each way to fail: a name two receivers share, a name nobody has, a receiver
    // given as the transmitter, and the transmitter Stage's MAC given as the receiver.
    const Case cases[] = {
        {"Hall", "Stage", "kweave: 2 receivers are named \"Hall\": 020ABC000003, 020ABC000004; name one by its MAC\n"},
        {"Nobody", "Stage", "kweave: no receiver named or with MAC \"Nobody\" answered the scan\n"},
        {"Foyer", "Foyer", "kweave: \"Foyer\" is not a transmitter\n"},
        {"020ABC000102", "Stage", "kweave: \"020ABC000102\" is not a receiver\n"},
    };
    // Taken once, because no case may change anything, so the groups must still match after all of
    // them.
    const std::vector<uint16_t> before = groups();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx + " <- " + c.tx);
        lan_.sim().clearRequests();
        const CliRun run = route({c.rx, c.tx});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
        // The scan itself sends requests, so only set-group requests are forbidden here, not all
        // traffic.
        for (const sim::RecordedRequest& request : lan_.sim().requests()) EXPECT_NE(request.code, kSetGroupCode);
    }
    EXPECT_EQ(groups(), before);
}

TEST_F(RouteTest, JsonNamesBothDevicesAndTheReadBack) {
    const CliRun run = route({"Foyer", "Stage", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ(json->at("rx").at("mac").get<std::string>(), "020ABC000006");
    EXPECT_EQ(json->at("rx").at("name").get<std::string>(), "Foyer");
    EXPECT_EQ(json->at("tx").at("name").get<std::string>(), "Stage");
    // "old" is Foyer's starting group, its last octet 6; groupId and readBack are Stage's group 2.
    EXPECT_EQ(json->at("old").get<int>(), 6);
    EXPECT_EQ(json->at("groupId").get<int>(), 2);
    EXPECT_EQ(json->at("set").get<std::string>(), "confirmed");
    EXPECT_EQ(json->at("readBack").get<int>(), 2);
    EXPECT_EQ(json->at("result").get<std::string>(), "took");
}

TEST_F(RouteTest, AnUnconfirmedSetFailsEvenWhenTheDeviceHoldsIt) {
    // Index 4 is Foyer. With its set-group reply silenced, the run must exit 1 and report on out,
    // not err, that the group was not confirmed.
    lan_.sim().setCommandFault(4, kSetGroupCode, {.kind = sim::FaultKind::Silent});
    const CliRun run = route({"Foyer", "Stage"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "\"Foyer\" (020ABC000006) did not confirm group ID 2\n");
}

}  // namespace
}  // namespace kweave::clitest
