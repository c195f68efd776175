// The simulator on its own, driven over real loopback sockets by a PC made
// of raw sockets: what each device answers, from where, and what it records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sim_fixture.h"
#include "wine_skip.h"

namespace kweave::sim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The 51-byte discovery record laid out field by field.
Bytes discoveryRecord(const SimDevice& d) {
    // Name padded or cut to 32 bytes, IP, the two 16-bit words big-endian, kind, the opaque bytes,
    // the MAC and one deviceId byte.
    Bytes r = name32(d.name);
    r = concat(r, ipBytes(d.ip));
    r = concat(r, {static_cast<uint8_t>(d.opaqueWord >> 8), static_cast<uint8_t>(d.opaqueWord),
                   static_cast<uint8_t>(d.groupId >> 8), static_cast<uint8_t>(d.groupId), d.kind});
    r = concat(r, Bytes(d.opaqueBytes.begin(), d.opaqueBytes.end()));
    r = concat(r, macOf(d));
    // The cast keeps only the low byte, so 0x1234 travels as 0x34.
    r.push_back(static_cast<uint8_t>(d.deviceId));
    // A positive length cuts the record to that size, or pads it with zeros if it is longer. A
    // length of 44 keeps the 41 bytes up to and including kind, plus the next 3.
    if (d.discoveryPayloadLength > 0) r.resize(static_cast<std::size_t>(d.discoveryPayloadLength));
    return r;
}

// Sender address -> bytes in hex, so a mismatch reads well.
std::map<std::string, std::string> bySender(const std::vector<Arrival>& arrivals) {
    // Keyed by dotted sender, so the comparison ignores arrival order. A second datagram from the
    // same sender fails the expectation and the first one is kept.
    std::map<std::string, std::string> out;
    for (const Arrival& a : arrivals) {
        EXPECT_TRUE(out.emplace(dotted(a.from), hex(a.bytes)).second) << "two datagrams from " << dotted(a.from);
    }
    return out;
}

using SimulatorTest = SimulatorFixture;

TEST_F(SimulatorTest, DiscoveryIsAnsweredByEveryDeviceTheFilterLetsThrough) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    std::vector<SimDevice> devices = makeFleet(3, 2, 7, kFirstIp);
    devices[0].name = "A name far longer than thirty-two bytes";  // cut at 32 bytes
    devices[1].discoveryPayloadLength = 44;                       // a short record
    devices[3].deviceId = 0x1234;                                 // only the low byte travels
    startWith(devices);

    struct Case {
        const char* what;
        Bytes request;
        std::set<uint8_t> kinds;
    };
    // Each case lists the kinds expected to answer. The first request byte switches the filter on
    // and the second picks the kind, so with the filter off a kind byte of 1 changes nothing.
    const Case cases[] = {
        {"no filter", Bytes(10, 0), {0, 1}},
        {"filter off, kind ignored", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1}},
        {"transmitters only", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
        {"receivers only", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> expected;
        for (const SimDevice& d : devices) {
            if (c.kinds.count(d.kind)) expected[dotted(d.ip)] = hex(frameBytes(255, discoveryRecord(d)));
        }
        // Discovery is code 254 and each answer comes back as 255. Each case waits for 300 ms of
        // silence, so late answers from one case cannot leak into the next.
        broadcast(254, c.request);
        EXPECT_EQ(bySender(pc.datagrams(milliseconds(300))), expected);
    }
    // One discovery was sent per case, four in all.
    EXPECT_EQ(sim->requestCount(254), 4);
}

TEST_F(SimulatorTest, ByMacCommandsReachOnlyTheAddressedDevice) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    startWith(makeFleet(2, 2, 11, kFirstIp));
    const int target = 2;
    // A copy taken before any command, used for the MAC and for comparison after all the changes.
    const SimDevice before = fleet[target];

    struct Case {
        const char* what;
        int code;
        Bytes values;  // after the MAC
        Bytes reply;
    };
    const Bytes ipConfig{127, 77, 0, 4, 255, 255, 0, 0, 127, 77, 0, 1};  // same address, new mask and gateway
    // Order matters: each get follows its set and reads back the value just written. Group 0x012C
    // is 300, which is checked after the loop. A DHCP value of 2 reads back as 0, and an unknown
    // code is still acknowledged with code + 1.
    const Case cases[] = {
        {"set group", 80, {0x01, 0x2C}, {0x00}},
        {"get group", 82, {}, {0x00, 0x01, 0x2C}},
        {"set name", 84, name32("Rx-07 Annex"), {0x00}},
        {"get name", 86, {}, name32("Rx-07 Annex")},
        {"set device ID", 88, {42}, {0x00}},
        {"get device ID", 90, {}, {0x00, 42}},
        {"set IP config", 92, ipConfig, {0x00}},
        {"get IP config", 94, {}, concat({0x00}, ipConfig)},
        {"DHCP on", 98, {1}, {0x00}},
        {"get DHCP", 96, {}, {0x00, 1}},
        {"DHCP with 2 means off", 98, {2}, {0x00}},
        {"get DHCP again", 96, {}, {0x00, 0}},
        {"reboot", 100, {}, {0x00}},
        {"a code without a row", 120, {7, 7}, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        broadcast(c.code, concat(macOf(before), c.values));
        // stopAfter 1 returns as soon as the reply lands; the ASSERT ends the loop on the first
        // missing reply.
        const std::vector<Arrival> got = pc.datagrams(milliseconds(1000), 1);
        ASSERT_THAT(got, SizeIs(1));
        EXPECT_EQ(dotted(got[0].from), dotted(before.ip));
        EXPECT_EQ(hex(got[0].bytes), hex(frameBytes(c.code + 1, c.reply)));
    }
    broadcast(82, Bytes{0x02, 0, 0, 0, 0, 0});  // nobody's MAC
    EXPECT_THAT(pc.datagrams(milliseconds(250)), IsEmpty());

    const SimDevice after = sim->device(target);
    EXPECT_EQ(after.groupId, 300);
    EXPECT_EQ(after.name, "Rx-07 Annex");
    EXPECT_EQ(after.deviceId, 42);
    EXPECT_EQ(after.netmask, (Ipv4{255, 255, 0, 0}));
    EXPECT_EQ(after.gateway, (Ipv4{127, 77, 0, 1}));
    EXPECT_FALSE(after.dhcp);
    // The devices that were not addressed keep their original name, group and ID.
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(sim->device(i).name, fleet[i].name);
        EXPECT_EQ(sim->device(i).groupId, fleet[i].groupId);
        EXPECT_EQ(sim->device(i).deviceId, fleet[i].deviceId);
    }
    // Code 82 went out twice, once for "get group" and once to the unknown MAC.
    EXPECT_EQ(sim->requestCount(82), 2);  // the unanswered one is recorded too
}

TEST_F(SimulatorTest, ByIpCommandsAreAnsweredOnANewConnectionFromTheDevice) {
    startWith(makeFleet(1, 2, 5, kFirstIp));
    const int target = 2;
    const SimDevice d = fleet[target];

    struct Case {
        const char* what;
        int code;
        Bytes request;
        Bytes reply;
    };
    // Keeps the device's own address, so later sends to d.ip still reach it.
    const Bytes ipConfig = concat(ipBytes(d.ip), {255, 255, 255, 0, 127, 77, 0, 9});
    const Case cases[] = {
        {"set group", 5, {0x00, 0x07}, {0x00}},
        {"get group", 19, {0x00}, {0x00, 0x00, 0x07}},
        {"set name", 29, name32("Rx-02 Back office"), {0x00}},
        {"get name", 31, {0x00}, name32("Rx-02 Back office")},
        {"DHCP on", 1, {1}, {0x00}},
        {"get DHCP", 21, {0x00}, {0x00, 1}},
        {"set IP config", 3, ipConfig, {0x00}},
        {"get IP config", 25, {0x00}, concat({0x00}, ipConfig)},
        {"get MAC", 27, {0x00}, concat({0x00}, macOf(d))},
        {"link status", 13, {0x00}, {0x00, 1}},
        {"HDCP status", 15, {0x00}, {0x00, 1}},
        {"video lock", 17, {0x00}, {0x00, 1}},
        {"reboot", 240, {0x00}, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sendTcp(d.ip, c.code, c.request));
        const std::vector<Arrival> got = pc.connections(milliseconds(1500), 1);
        ASSERT_THAT(got, SizeIs(1));
        EXPECT_EQ(got[0].from, d.ip);
        EXPECT_EQ(hex(got[0].bytes), hex(frameBytes(c.code + 1, c.reply)));

        // The reply has already arrived, so the last recorded request is this one. Its reply port
        // is the one named in the header, not the connecting socket's port.
        const RecordedRequest r = sim->requests().back();
        EXPECT_TRUE(r.overTcp);
        EXPECT_EQ(r.deviceIndex, target);
        EXPECT_EQ(r.replyAddress, kPcIp);
        EXPECT_EQ(r.replyPort, pc.tcpPort());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.payload, c.request);
        EXPECT_TRUE(r.frameValid);
    }
    // By-IP commands are answered only over TCP: no extra connection and no datagram may be
    // waiting.
    EXPECT_THAT(pc.connections(milliseconds(200)), IsEmpty());
    EXPECT_THAT(pc.datagrams(milliseconds(0)), IsEmpty());
    // Set by the "set group" case with 0x0007.
    EXPECT_EQ(sim->device(target).groupId, 7);
    EXPECT_EQ(sim->device(0).groupId, fleet[0].groupId);
}

TEST_F(SimulatorTest, ANewAddressMovesTheListenerWhenThisHostHasIt) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    startWith(makeFleet(2, 0, 3, kFirstIp));
    const SimDevice d = fleet[0];
    const Ipv4 moved{127, 77, 0, 99};
    const auto setIp = [&](Ipv4 ip) {
        broadcast(92, concat(macOf(d), concat(ipBytes(ip), {255, 0, 0, 0, 127, 0, 0, 1})));
    };

    setIp(moved);
    const std::vector<Arrival> ack = pc.datagrams(milliseconds(1000), 1);
    ASSERT_THAT(ack, SizeIs(1));
    EXPECT_EQ(ack[0].from, d.ip);  // answered before the move
    EXPECT_EQ(sim->device(0).ip, moved);
    // The listener moves after the acknowledgement, so this polls for up to 2 seconds.
    EXPECT_TRUE(eventually([&] { return tcpReachable(moved, options.deviceTcpPort); }));
    EXPECT_FALSE(tcpReachable(d.ip, options.deviceTcpPort));
    ASSERT_TRUE(sendTcp(moved, 27, {0x00}));
    const std::vector<Arrival> mac = pc.connections(milliseconds(1500), 1);
    ASSERT_THAT(mac, SizeIs(1));
    EXPECT_EQ(mac[0].from, moved);
    // The reply code is 28, that is "get MAC" 27 plus one, sent from the moved address.
    EXPECT_EQ(hex(mac[0].bytes), hex(frameBytes(28, concat({0x00}, macOf(d)))));

    // An address this host does not have: the device keeps listening and
    // answering where it was.
    setIp({192, 0, 2, 10});
    const std::vector<Arrival> second = pc.datagrams(milliseconds(1000), 1);
    ASSERT_THAT(second, SizeIs(1));
    EXPECT_EQ(second[0].from, moved);
    // The stored address changes even though the listener stays where it was.
    EXPECT_EQ(sim->device(0).ip, (Ipv4{192, 0, 2, 10}));
    // Gives a move that should not happen a chance to happen before the check.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(tcpReachable(moved, options.deviceTcpPort));

    // setDevice moves it as well.
    SimDevice other = sim->device(1);
    other.ip = {127, 77, 0, 98};
    // Changed through the simulator's API rather than over the wire.
    sim->setDevice(1, other);
    EXPECT_TRUE(eventually([&] { return tcpReachable(other.ip, options.deviceTcpPort); }));
    EXPECT_FALSE(tcpReachable(fleet[1].ip, options.deviceTcpPort));
}

TEST_F(SimulatorTest, DamagedRequestsAreRecordedButNotAnswered) {
    startWith(makeFleet(1, 0, 9, kFirstIp));
    // A valid by-MAC "get group" that carries only the MAC. Each case below spoils one part of it.
    const Bytes good = commandBytes(kPcIp, pc.udpPort(), 82, macOf(fleet[0]));
    struct Case {
        const char* what;
        std::function<Bytes()> bytes;
        bool answered;
        bool codeReadable = true;
    };
    const Case cases[] = {
        {"intact", [&] { return good; }, true},
        {"payload checksum",
         [&] {
             Bytes b = good;
             // Bumps the payload sum, the last byte of the frame.
             ++b.back();
             return b;
         },
         false},
        {"header checksum",
         [&] {
             Bytes b = good;
             // Offset 19 is the header sum: the 14 header bytes, then the start byte, code and
             // length.
             ++b[19];
             return b;
         },
         false},
        {"magic",
         [&] {
             Bytes b = good;
             // Offset 7 is the last byte of the 8-byte magic.
             b[7] = 'X';
             return b;
         },
         false},
        {"last byte missing", [&] { return Bytes(good.begin(), good.end() - 1); }, false},
        {"junk before the start byte",
         [&] {
             // A zero byte inserted at offset 14 pushes the start byte back one place, so the code
             // can no longer be read.
             Bytes b(good.begin(), good.begin() + 14);
             b.push_back(0x00);
             return concat(b, Bytes(good.begin() + 14, good.end()));
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty record, so exactly one request is expected.
        sim->clearRequests();
        pc.sendRawUdp(kPcIp, options.deviceUdpPort, c.bytes());
        // An answer is awaited for up to 1000 ms; for a damaged request, 200 ms of silence is
        // enough.
        EXPECT_THAT(pc.datagrams(milliseconds(c.answered ? 1000 : 200), 1), SizeIs(c.answered ? 1 : 0));
        ASSERT_TRUE(eventually([&] { return sim->requests().size() == 1; }));
        const RecordedRequest r = sim->requests()[0];
        EXPECT_EQ(r.frameValid, c.answered);
        EXPECT_FALSE(r.overTcp);
        // No device index is recorded in any case, the intact one included.
        EXPECT_EQ(r.deviceIndex, -1);
        EXPECT_EQ(r.replyAddress, kPcIp);
        EXPECT_EQ(r.replyPort, pc.udpPort());
        if (c.codeReadable) {
            // After the clear, a readable code must have been counted exactly once.
            EXPECT_EQ(sim->requestCount(82), 1);
        }
    }
}

TEST_F(SimulatorTest, ThreeHundredDevicesAllAnswerOneDiscovery) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    // A separate 127.78 range for this large fleet.
    startWith(makeFleet(150, 150, 3, {127, 78, 0, 2}));
    broadcast(254, Bytes(10, 0));
    // stopAfter 300 returns once all have arrived. bySender flags any device that answered twice.
    const std::map<std::string, std::string> got = bySender(pc.datagrams(milliseconds(1000), 300));
    ASSERT_THAT(got, SizeIs(300));
    for (const SimDevice& d : fleet) {
        const auto it = got.find(dotted(d.ip));
        ASSERT_NE(it, got.end()) << dotted(d.ip);
        EXPECT_EQ(it->second, hex(frameBytes(255, discoveryRecord(d))));
    }
}

TEST_F(SimulatorTest, StartAndStopAreRepeatableAndReleaseEveryPort) {
    startWith(makeFleet(1, 1, 2, kFirstIp));
    // Starting a running simulator succeeds, and a second stop is harmless.
    EXPECT_TRUE(sim->start());
    sim->stop();
    sim->stop();
    // Every socket is closed: a second simulator can take the same ports.
    Simulator second(options, fleet);
    std::string error;
    ASSERT_TRUE(second.start(&error)) << error;
    // And the same ports held by another simulator make start fail clearly.
    EXPECT_FALSE(sim->start(&error));
    // The error must mention the port that was taken.
    EXPECT_THAT(error, ::testing::HasSubstr(":" + std::to_string(options.deviceUdpPort)));
    second.stop();
    // Once the second simulator stops, the first can start again on the same ports, and both of
    // its devices answer.
    ASSERT_TRUE(sim->start(&error)) << error;
    broadcast(254, Bytes(10, 0));
    EXPECT_THAT(pc.datagrams(milliseconds(1000), 2), SizeIs(2));
}

}  // namespace
}  // namespace kweave::sim::test
