// kweave get / set against one simulated transmitter and one receiver: every
// setting reads what the device holds, writes reach the device's state (not
// just a symmetric get), and failures exit 1.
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

// The addresses at which the two devices answer; get of the transmitter's ip reads 127.0.0.2.
constexpr const char* kTx = "127.0.0.2";
constexpr const char* kRx = "127.0.0.3";

// The transmitter's fields are set so each get reads a distinct value. Link is down where the
// receiver's is up; bitrates go full HD, HD, SD; outputPath 3 reads "none" and downscaleFullHd 2
// reads "sd".
sim::SimDevice transmitter() {
    sim::SimDevice d = loopbackDevice(1, "Lobby Tx", 2);
    d.groupId = 7;
    d.gateway = {127, 0, 0, 1};
    d.baudRate = 38400;
    d.multicast = true;
    d.linkUp = false;
    d.hdcpOn = false;
    d.videoLocked = true;
    d.bitrateKbps = {12000, 6000, 1500};
    d.downscaleFullHd = 2;
    d.downscaleHd = 0;  // anything but 2 reads as no downscaling
    d.outputPath = 3;
    d.txFirmwareVersion = "TX 3.1.4";
    d.encoderFirmwareVersion = "ENC 2.7";
    return d;
}

// Group 7 matches the transmitter, so tx-ip reads 127.0.0.2. dhcp reads "on", screen "off", and
// osdMode 2 reads "off".
sim::SimDevice receiver() {
    sim::SimDevice d = loopbackDevice(0, "Hall Rx", 3);
    d.groupId = 7;  // shows the transmitter above
    d.dhcp = true;
    d.screenOn = false;
    d.osdMode = 2;
    d.rxFirmwareVersion = "RX 9.9";
    return d;
}

// Simulator index 0 is the transmitter and index 1 the receiver; the write cases rely on this.
class GetSetTest : public ::testing::Test {
protected:
    SimulatedLan lan_{{transmitter(), receiver()}};
};

struct ReadCase {
    std::vector<std::string> args;  // after "get"
    std::string printed;
};

// Each case must exit 0, print exactly the value and a newline, and leave stderr empty. version
// takes --kind in both the "--kind tx" and "--kind=rx" forms.
TEST_F(GetSetTest, GetPrintsWhatTheDeviceHolds) {
    const ReadCase cases[] = {
        {{kTx, "name"}, "Lobby Tx"},
        {{kRx, "group"}, "7"},
        {{kRx, "dhcp"}, "on"},
        {{kTx, "dhcp"}, "off"},
        {{kTx, "ip"}, "127.0.0.2 255.0.0.0 127.0.0.1"},
        {{kTx, "baud"}, "38400"},
        {{kRx, "mac"}, "020ABC000003"},
        {{kTx, "link"}, "down"},
        {{kRx, "link"}, "up"},
        {{kTx, "hdcp"}, "off"},
        {{kTx, "video-lock"}, "locked"},
        {{kTx, "streaming"}, "multicast"},
        {{kRx, "streaming"}, "unicast"},
        {{kTx, "bitrate-fullhd"}, "12000"},
        {{kTx, "bitrate-hd"}, "6000"},
        {{kTx, "bitrate-sd"}, "1500"},
        {{kTx, "output"}, "none"},
        {{kTx, "downscale-fullhd"}, "sd"},
        {{kTx, "downscale-hd"}, "none"},
        {{kTx, "encoder-version"}, "ENC 2.7"},
        {{kTx, "version", "--kind", "tx"}, "TX 3.1.4"},
        {{kRx, "version", "--kind=rx"}, "RX 9.9"},
        {{kRx, "screen"}, "off"},
        {{kRx, "osd"}, "off"},
        {{kRx, "tx-ip"}, "127.0.0.2"},
    };
    for (const ReadCase& c : cases) {
        std::vector<std::string> args{"get"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runKweave(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.printed + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// With --json the group value is a JSON integer, not a string. ip is split into address, netmask
// and gateway, while output stays the word "none".
TEST_F(GetSetTest, GetJsonKeepsNumbersNumbersAndSplitsTheIpConfiguration) {
    const CliRun group = runKweave({"get", kRx, "group", "--json"});
    ASSERT_EQ(group.exitCode, 0) << group.err;
    const auto groupJson = parseJson(group.out);
    ASSERT_TRUE(groupJson) << group.out;
    EXPECT_EQ(groupJson->at("ip").get<std::string>(), kRx);
    EXPECT_EQ(groupJson->at("setting").get<std::string>(), "group");
    EXPECT_TRUE(groupJson->at("value").is_number_integer());
    EXPECT_EQ(groupJson->at("value").get<int64_t>(), 7);

    const CliRun ip = runKweave({"get", kTx, "ip", "--json"});
    ASSERT_EQ(ip.exitCode, 0) << ip.err;
    const auto ipJson = parseJson(ip.out);
    ASSERT_TRUE(ipJson) << ip.out;
    const auto& config = ipJson->at("value");
    EXPECT_EQ(config.at("address").get<std::string>(), "127.0.0.2");
    EXPECT_EQ(config.at("netmask").get<std::string>(), "255.0.0.0");
    EXPECT_EQ(config.at("gateway").get<std::string>(), "127.0.0.1");

    const CliRun output = runKweave({"get", kTx, "output", "--json"});
    const auto outputJson = parseJson(output.out);
    ASSERT_TRUE(outputJson) << output.out;
    EXPECT_EQ(outputJson->at("value").get<std::string>(), "none");
}

std::string ipText(const sim::Ipv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

// stored reads the raw field from the simulator and must equal expectedStored; a fresh get must
// then print readBack. A write that get merely echoes, without changing the device, fails.
struct WriteCase {
    std::vector<std::string> args;  // after "set"
    int device;                     // simulator index
    std::function<std::string(const sim::SimDevice&)> stored;
    std::string expectedStored;
    std::string readBack;  // what get prints afterwards
};

TEST_F(GetSetTest, SetChangesTheDeviceAndGetReadsItBack) {
    // Words map to stored codes: "dhcp on" stores 1, "streaming 0" stores 0 and reads unicast,
    // "loop-through" stores 1, "HD" is accepted in capitals and stores 1, and "osd auto" stores 0.
    // The largest group and bitrate values are 65535.
    const WriteCase cases[] = {
        {{kTx, "name", "B\xC3\xBCro 1"},
         0,
         [](const sim::SimDevice& d) { return d.name; },
         "B\xC3\xBCro 1",
         "B\xC3\xBCro 1"},
        {{kRx, "group", "300"}, 1, [](const sim::SimDevice& d) { return std::to_string(d.groupId); }, "300", "300"},
        {{kTx, "group", "65535", "--kind", "tx"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.groupId); },
         "65535",
         "65535"},
        {{kTx, "dhcp", "on"}, 0, [](const sim::SimDevice& d) { return std::to_string(d.dhcp); }, "1", "on"},
        {{kRx, "ip", "10.1.2.3", "255.255.0.0", "10.1.0.1"},
         1,
         [](const sim::SimDevice& d) { return ipText(d.ip) + " " + ipText(d.netmask) + " " + ipText(d.gateway); },
         "10.1.2.3 255.255.0.0 10.1.0.1",
         "10.1.2.3 255.255.0.0 10.1.0.1"},
        {{kTx, "baud", "9600"}, 0, [](const sim::SimDevice& d) { return std::to_string(d.baudRate); }, "9600", "9600"},
        {{kRx, "streaming", "multicast"},
         1,
         [](const sim::SimDevice& d) { return std::to_string(d.multicast); },
         "1",
         "multicast"},
        {{kTx, "streaming", "0"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.multicast); },
         "0",
         "unicast"},
        {{kTx, "bitrate-hd", "4000"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.bitrateKbps[1]); },
         "4000",
         "4000"},
        {{kTx, "bitrate-fullhd", "65535"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.bitrateKbps[0]); },
         "65535",
         "65535"},
        {{kTx, "output", "loop-through"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.outputPath); },
         "1",
         "loop-through"},
        {{kTx, "output", "2"}, 0, [](const sim::SimDevice& d) { return std::to_string(d.outputPath); }, "2", "network"},
        {{kTx, "downscale-fullhd", "HD"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.downscaleFullHd); },
         "1",
         "hd"},
        {{kTx, "downscale-hd", "sd"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.downscaleHd); },
         "2",
         "sd"},
        {{kTx, "downscale-hd", "none"},
         0,
         [](const sim::SimDevice& d) { return std::to_string(d.downscaleHd); },
         "1",
         "none"},
        {{kRx, "screen", "on"}, 1, [](const sim::SimDevice& d) { return std::to_string(d.screenOn); }, "1", "on"},
        {{kRx, "osd", "auto"}, 1, [](const sim::SimDevice& d) { return std::to_string(d.osdMode); }, "0", "auto"},
        {{kRx, "osd", "1"}, 1, [](const sim::SimDevice& d) { return std::to_string(d.osdMode); }, "1", "on"},
    };
    // Cases run in order on one LAN, so later cases see earlier writes. For example, the
    // transmitter's downscale-hd goes to sd and then to none.
    for (const WriteCase& c : cases) {
        std::vector<std::string> set{"set"};
        set.insert(set.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(set));
        const CliRun run = runKweave(set);
        // ASSERT stops at the first failed write, since the checks after it would read stale
        // state.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr(" set to "));
        EXPECT_EQ(c.stored(lan_.sim().device(c.device)), c.expectedStored);
        // The read-back uses only the address and the setting name, with no value.
        const CliRun get = runKweave({"get", c.args[0], c.args[1]});
        EXPECT_EQ(get.exitCode, 0) << get.err;
        EXPECT_EQ(get.out, c.readBack + "\n");
    }
}

// A dhcp value of 2 reads "off" in both text and JSON: only 1 counts as on.
TEST_F(GetSetTest, DhcpIsOnOnlyWhenTheDeviceReportsOne) {
    sim::SimDevice tx = lan_.sim().device(0);
    tx.dhcp = 2;
    lan_.sim().setDevice(0, tx);
    const CliRun text = runKweave({"get", kTx, "dhcp"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "off\n");
    const CliRun json = runKweave({"get", kTx, "dhcp", "--json"});
    const auto parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    EXPECT_EQ(parsed->at("value").get<std::string>(), "off");
}

// Lower-case hex with hyphens comes back upper case without separators, and the device holds those
// six bytes.
TEST_F(GetSetTest, SetMacTakesAnySeparatorAndTheDeviceKeepsIt) {
    const CliRun run = runKweave({"set", kRx, "mac", "02-aa-bb-cc-dd-ee", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ(json->at("value").get<std::string>(), "02AABBCCDDEE");
    const sim::Mac expected{0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    EXPECT_EQ(lan_.sim().device(1).mac, expected);
}

TEST_F(GetSetTest, RefusedOrUnansweredRequestsExitOneAndPrintNoValue) {
    // The device answers, but its status byte refuses the read.
    lan_.sim().setReplyPayload(0, 25, std::vector<uint8_t>(13, 0x01));
    // The refusal exits 1 with nothing on stdout; stderr names the device, the status and the
    // setting.
    const CliRun refused = runKweave({"get", kTx, "ip"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "kweave: 127.0.0.2 refused: status 1 when reading ip\n");

    // A Silent fault gives no reply. --verbose shows a command result of -1, then the
    // no-valid-answer message naming the setting.
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    lan_.sim().setFault(1, silent);
    const CliRun unanswered = runKweave({"set", kRx, "group", "12", "--verbose"});
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_EQ(unanswered.out, "");
    EXPECT_THAT(unanswered.err, HasSubstr("command result: -1"));
    EXPECT_THAT(unanswered.err, HasSubstr("kweave: 127.0.0.3 gave no valid answer when setting group\n"));
}

}  // namespace
}  // namespace kweave::clitest
