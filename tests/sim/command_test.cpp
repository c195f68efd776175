// The command catalogue as the simulated devices answer it: the reply layout
// of every code for each kind, set commands read back, the transmitter a
// receiver shows, and what a factory reset keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "sim_fixture.h"

namespace kweave::sim::test {
namespace {

Bytes filled(std::size_t count, uint8_t value) { return Bytes(count, value); }
// Bytes first, first+1, and so on, wrapping modulo 256 through the cast; counting(16, 0xC0) gives
// C0 through CF.
Bytes counting(std::size_t count, uint8_t first) {
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(first + i);
    return out;
}
// Copies the first N bytes into a fixed array. The bytes must hold at least N, because copy_n does
// not check the size.
template <std::size_t N>
std::array<uint8_t, N> arrayOf(const Bytes& bytes) {
    std::array<uint8_t, N> out{};
    std::copy_n(bytes.begin(), N, out.begin());
    return out;
}

// Indexes into the fleet, in the order SetUp passes the devices to startWith.
constexpr int kTx = 0;
constexpr int kRx = 1;
constexpr int kOtherTx = 2;

// Hand-made devices with values that are easy to spot in a frame.
SimDevice transmitter() {
    SimDevice d;
    d.kind = 1;
    d.name = "Tx Lobby";
    d.ip = {127, 77, 0, 2};
    d.netmask = {255, 0, 0, 0};
    d.gateway = {127, 0, 0, 1};
    d.mac = {0x02, 0x10, 0x20, 0x30, 0x40, 0x50};
    d.groupId = 12;
    d.deviceId = 3;
    d.baudRate = 57600;
    d.multicast = true;
    d.byteParam = 0x5A;
    d.block12 = arrayOf<12>(counting(12, 1));
    d.storedBlock16 = arrayOf<16>(counting(16, 0xC0));
    d.blob = {9, 8, 7};
    d.linkUp = false;
    d.videoLocked = false;
    d.bitrateKbps = {16000, 4000, 1500};
    d.downscaleFullHd = 2;
    d.downscaleHd = 2;
    d.outputPath = 3;
    d.blockListValue = 0x01020304;
    d.blockList = {arrayOf<128>(filled(128, 0xB1)), arrayOf<128>(filled(128, 0xB2))};
    d.txFirmwareVersion = "TX 2.1.07";
    d.encoderFirmwareVersion = "ENC 1.3.02";
    return d;
}

// Kind 0 in group 12, the transmitter's group, so code 263 on it shows the transmitter's address
// until groups change.
SimDevice receiver() {
    SimDevice d;
    d.kind = 0;
    d.name = "Rx Hall";
    d.ip = {127, 77, 0, 3};
    d.netmask = {255, 255, 0, 0};
    d.gateway = {127, 77, 0, 1};
    d.mac = {0x02, 0x10, 0x20, 0x30, 0x40, 0x51};
    d.groupId = 12;
    d.deviceId = 7;
    d.dhcp = true;
    d.baudRate = 9600;
    d.hdcpOn = false;
    d.screenOn = false;
    d.osdMode = 2;
    d.auxByte = 0x77;
    d.rxFirmwareVersion = "RX 2.0.11";
    return d;
}

// A copy of transmitter() with its own name, IP and MAC, in group 40. This gives the receiver a
// second transmitter to follow.
SimDevice otherTransmitter() {
    SimDevice d = transmitter();
    d.name = "Tx Stage";
    d.ip = {127, 77, 0, 4};
    d.mac = {0x02, 0x10, 0x20, 0x30, 0x40, 0x52};
    d.groupId = 40;
    return d;
}

class CommandTest : public SimulatorFixture {
protected:
    void SetUp() override { startWith({transmitter(), receiver(), otherTransmitter()}); }

    // Looks up the device's current state on each call, so after a MAC or IP change the next ask
    // goes to the new address. byMac sends to the MAC through askByMac; otherwise the command goes
    // over TCP to the device's IP.
    std::string ask(int device, bool byMac, int code, const Bytes& values) {
        const SimDevice d = sim->device(device);
        return byMac ? askByMac(d.mac, code, values) : askTcp(d.ip, code, values);
    }
};

TEST_F(CommandTest, EveryCodeIsAnsweredWithItsLayoutByEachKind) {
    struct Case {
        const char* what;
        int device;
        int code;
        Bytes request;
        Bytes reply;
        bool byMac = false;
    };
    // The one-byte zero payload used for gets over TCP; the by-MAC cases send an empty payload
    // instead.
    const Bytes none{0x00};
    // Multi-byte numbers are big-endian after the status byte. For example, baud 57600 =
    // 0x0000E100 gives 00 00 00 E1 00, and 9600 gives 00 00 25 80. Bitrates 16000, 4000 and 1500
    // give 3E80, 0FA0 and 05DC. The blob's length 3 is four bytes (0, 0, 0, 3) before its data.
    const Case cases[] = {
        // Both kinds alike; the values differ so a swapped byte shows.
        {"Tx link down", kTx, 13, none, {0x00, 0}},
        {"Rx link up", kRx, 13, none, {0x00, 1}},
        {"Tx HDCP on", kTx, 15, none, {0x00, 1}},
        {"Rx HDCP off", kRx, 15, none, {0x00, 0}},
        {"Tx video unlocked", kTx, 17, none, {0x00, 0}},
        {"Rx video locked", kRx, 17, none, {0x00, 1}},
        {"group in bytes 1-2", kTx, 19, none, {0x00, 0x00, 12}},
        {"Tx DHCP off", kTx, 21, none, {0x00, 0}},
        {"Rx DHCP on", kRx, 21, none, {0x00, 1}},
        {"Tx baud rate in bytes 1-4", kTx, 23, none, {0x00, 0x00, 0x00, 0xE1, 0x00}},
        {"Rx baud rate", kRx, 23, none, {0x00, 0x00, 0x00, 0x25, 0x80}},
        {"IP configuration after a status byte", kTx, 25, none, {0x00, 127, 77, 0, 2, 255, 0, 0, 0, 127, 0, 0, 1}},
        {"MAC in bytes 1-6", kRx, 27, none, {0x00, 0x02, 0x10, 0x20, 0x30, 0x40, 0x51}},
        {"name from byte 0", kRx, 31, none, name32("Rx Hall")},
        {"reboot acknowledged", kRx, 240, none, {0x00}},
        {"upgrade status before any upload", kTx, 39, none, {0x00}},
        {"12-byte block from byte 0", kTx, 41, none, counting(12, 1)},
        {"stored block from byte 0", kTx, 45, none, counting(16, 0xC0)},
        {"Tx multicast in byte 0", kTx, 49, none, {1}},
        {"Rx unicast in byte 0", kRx, 49, none, {0}},
        {"byte param in byte 1", kTx, 53, none, {0x00, 0x5A}},
        {"blob: length, then data", kTx, 500, none, {0, 0, 0, 3, 9, 8, 7}},
        {"empty blob: length 0 alone", kRx, 500, none, {0, 0, 0, 0}},
        // A transmitter's meaning of 257-272.
        {"Tx block list", kTx, 259, none, concat(concat({0x00, 1, 2, 3, 4, 2}, filled(128, 0xB1)), filled(128, 0xB2))},
        {"Tx Full HD bitrate", kTx, 265, {0}, {0x00, 0x3E, 0x80}},
        {"Tx HD bitrate", kTx, 265, {1}, {0x00, 0x0F, 0xA0}},
        {"Tx SD bitrate", kTx, 265, {2}, {0x00, 0x05, 0xDC}},
        {"Tx stream that does not exist", kTx, 265, {3}, {0x00, 0x00, 0x00}},
        {"Tx output path in byte 1", kTx, 267, none, {0x00, 3}},
        {"Tx downscale modes in bytes 1 and 2", kTx, 269, none, {0x00, 2, 2}},
        {"Tx versions: firmware, then encoder", kTx, 271, none, concat(name32("TX 2.1.07"), name32("ENC 1.3.02"))},
        // A receiver's meaning of the same codes.
        {"Rx aux byte in byte 1", kRx, 259, none, {0x00, 0x77}},
        {"Rx screen off", kRx, 261, none, {0x00, 0}},
        {"Rx shows the Tx of its group", kRx, 263, none, {127, 77, 0, 2}},
        {"Rx OSD mode in byte 0", kRx, 267, none, {2}},
        {"Rx version from byte 0", kRx, 269, none, name32("RX 2.0.11")},
        {"Rx has no 271 of its own", kRx, 271, none, {0x00}},
        {"a code nobody knows", kTx, 273, none, {0x00}},
        // By MAC, transmitters answer the receiver family's codes too.
        {"Tx IP configuration by MAC", kTx, 94, {}, {0x00, 127, 77, 0, 2, 255, 0, 0, 0, 127, 0, 0, 1}, true},
        {"Tx DHCP by MAC", kTx, 96, {}, {0x00, 0}, true},
        {"Rx group by MAC", kRx, 82, {}, {0x00, 0x00, 12}, true},
        {"Rx device ID by MAC", kRx, 90, {}, {0x00, 7}, true},
        {"Tx reboot by MAC", kTx, 100, {}, {0x00}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // reply() wraps the expected payload for the code, so only the payload layout is written
        // out per case.
        EXPECT_EQ(ask(c.device, c.byMac, c.code, c.request), reply(c.code, c.reply));
    }
    EXPECT_EQ(sim->device(kTx), transmitter());  // nothing above changes anything
    EXPECT_EQ(sim->device(kRx), receiver());
}

// Each case first sends a set, which must be acknowledged with the single byte 0x00, then a get
// whose payload must show the new value. The cases run in order on one fleet, so later cases see
// what earlier ones set.
TEST_F(CommandTest, ASetIsReadBackByItsGet) {
    struct Step {
        int code;
        Bytes values;
        bool byMac = false;
    };
    struct Case {
        const char* what;
        int device;
        Step set;
        Step get;
        Bytes reply;
    };
    const Bytes none{0x00};
    const Bytes block = counting(16, 0x10);
    const Bytes ipConfig{127, 77, 0, 3, 255, 255, 255, 0, 127, 77, 0, 9};
    // Worked values: baud 0x0001C200 is 115200, group 0x012C is 300, and HD bitrate 0x1770 is
    // 6000. A blob that announces 10 bytes but carries 2 is still acknowledged, yet the get still
    // returns the transmitter's three built-in bytes.
    const Case cases[] = {
        {"baud rate", kTx, {7, {0x00, 0x01, 0xC2, 0x00}}, {23, none}, {0x00, 0x00, 0x01, 0xC2, 0x00}},
        {"stored block", kRx, {43, block}, {45, none}, block},
        {"multicast", kRx, {47, {1}}, {49, none}, {1}},
        {"anything but 1 is unicast", kTx, {47, {2}}, {49, none}, {0}},
        {"byte param", kRx, {51, {0x33}}, {53, none}, {0x00, 0x33}},
        {"blob", kRx, {498, {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e'}}, {500, none}, {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e'}},
        {"blob shorter than announced changes nothing",
         kTx,
         {498, {0, 0, 0, 10, 1, 2}},
         {500, none},
         {0, 0, 0, 3, 9, 8, 7}},
        {"name by IP", kRx, {29, name32("Rx Annex")}, {31, none}, name32("Rx Annex")},
        {"name of 32 bytes has no terminator",
         kTx,
         {29, name32(std::string(32, 'N'))},
         {31, none},
         name32(std::string(32, 'N'))},
        {"group by IP", kTx, {5, {0x01, 0x2C}}, {19, none}, {0x00, 0x01, 0x2C}},
        {"group by MAC, read by IP", kTx, {80, {0x00, 0x0D}, true}, {19, none}, {0x00, 0x00, 0x0D}},
        {"name by MAC, read by IP", kTx, {84, name32("Tx Foyer"), true}, {31, none}, name32("Tx Foyer")},
        {"DHCP 2 means off", kRx, {1, {2}}, {21, none}, {0x00, 0}},
        {"DHCP by IP, read by MAC", kTx, {1, {1}}, {96, {}, true}, {0x00, 1}},
        {"IP configuration", kRx, {3, ipConfig}, {25, none}, concat({0x00}, ipConfig)},
        {"Tx HD bitrate", kTx, {257, {1, 0x17, 0x70}}, {265, {1}}, {0x00, 0x17, 0x70}},
        {"Tx other streams keep theirs", kTx, {257, {1, 0x17, 0x70}}, {265, {2}}, {0x00, 0x05, 0xDC}},
        {"Tx bitrate of a stream that does not exist", kTx, {257, {3, 0x17, 0x70}}, {265, {0}}, {0x00, 0x3E, 0x80}},
        {"Tx output path", kTx, {261, {1}}, {267, none}, {0x00, 1}},
        {"Tx Full HD downscale", kTx, {263, {0, 1}}, {269, none}, {0x00, 1, 2}},
        {"Tx HD downscale", kTx, {263, {1, 1}}, {269, none}, {0x00, 1, 1}},
        {"Rx screen on", kRx, {257, {1}}, {261, none}, {0x00, 1}},
        {"Rx OSD mode", kRx, {265, {1}}, {267, none}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(c.device, c.set.byMac, c.set.code, c.set.values), reply(c.set.code, {0x00}));
        EXPECT_EQ(ask(c.device, c.get.byMac, c.get.code, c.get.values), reply(c.get.code, c.reply));
    }
    // The write-only 16-byte block has no get; its state shows it arrived.
    EXPECT_EQ(ask(kTx, false, 11, block), reply(11, {0x00}));
    EXPECT_EQ(sim->device(kTx).block16, arrayOf<16>(block));
}

// Code 9 over TCP changes the MAC, and code 27 reads the new one back. The old MAC then gets no
// answer within 300 ms. The new MAC answers code 82 with the unchanged group 12.
TEST_F(CommandTest, ANewMacMovesTheByMacAddress) {
    const Mac old = fleet[kRx].mac;
    const Mac moved{0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    EXPECT_EQ(ask(kRx, false, 9, Bytes(moved.begin(), moved.end())), reply(9, {0x00}));
    EXPECT_EQ(ask(kRx, false, 27, {0x00}), reply(27, concat({0x00}, Bytes(moved.begin(), moved.end()))));
    EXPECT_EQ(askByMac(old, 82, {}, milliseconds(300)), "");
    EXPECT_EQ(askByMac(moved, 82, {}), reply(82, {0x00, 0x00, 12}));
}

// Codes 80, 84, 88, 92 and 98 set group, name, device ID, IP configuration and DHCP by MAC. The
// checks at the end show which field each one changes.
TEST_F(CommandTest, ByMacSetsChangeOnlyTheDeviceWithThatMac) {
    struct Set {
        int code;
        Bytes values;
    };
    const Set sets[] = {
        {80, {0x00, 0x63}}, {84, name32("Nobody")}, {88, {99}}, {92, {127, 77, 0, 50, 255, 0, 0, 0, 127, 0, 0, 1}},
        {98, {1}},
    };
    const Mac nobody{0x02, 0x10, 0x20, 0x30, 0x40, 0x5F};  // one byte off the fleet's
    for (const Set& s : sets) {
        SCOPED_TRACE(s.code);
        // A MAC that matches no device gets no reply within the 300 ms wait.
        EXPECT_EQ(askByMac(nobody, s.code, s.values, milliseconds(300)), "");
    }
    // Compares every device with its fleet entry, so none of the unanswered sets changed any
    // state.
    for (int i = 0; i < sim->deviceCount(); ++i) EXPECT_EQ(sim->device(i), fleet[i]) << i;

    for (const Set& s : sets) {
        SCOPED_TRACE(s.code);
        // The same sets sent to the second transmitter's MAC are acknowledged. The checks below
        // then show only that device changed; 0x63 is group 99.
        EXPECT_EQ(askByMac(fleet[kOtherTx].mac, s.code, s.values), reply(s.code, {0x00}));
    }
    EXPECT_EQ(sim->device(kTx), fleet[kTx]);
    EXPECT_EQ(sim->device(kRx), fleet[kRx]);
    const SimDevice changed = sim->device(kOtherTx);
    EXPECT_EQ(changed.groupId, 0x63);
    EXPECT_EQ(changed.name, "Nobody");
    EXPECT_EQ(changed.deviceId, 99);
    EXPECT_EQ(changed.ip, (Ipv4{127, 77, 0, 50}));
    EXPECT_TRUE(changed.dhcp);
}

// The cases run in order and each change builds on the previous ones. Code 263 on the receiver
// must return the address of a transmitter in its current group, or the value-initialized Ipv4
// when the group has none.
TEST_F(CommandTest, AReceiverShowsTheTransmitterOfItsGroupAsGroupsChange) {
    const Ipv4 nobody{};
    const auto setGroupByIp = [&](int device, uint16_t group) {
        // The group goes out high byte first; group 77 becomes {0x00, 0x4D}.
        ask(device, false, 5, {static_cast<uint8_t>(group >> 8), static_cast<uint8_t>(group)});
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Ipv4 shown;
    };
    const Case cases[] = {
        {"as built: group 12", [] {}, fleet[kTx].ip},
        {"Rx to group 40 by MAC",
         [&] {
             askByMac(fleet[kRx].mac, 80, {0x00, 40});
         },
         fleet[kOtherTx].ip},
        {"Rx to a group without Tx by IP", [&] { setGroupByIp(kRx, 77); }, nobody},
        {"a Tx joins that group by IP", [&] { setGroupByIp(kOtherTx, 77); }, fleet[kOtherTx].ip},
        {"two Tx in the group: the first one",
         [&] {
             // Both transmitters are now in group 77, and the expected address is kTx's, the one
             // earlier in the fleet, although kOtherTx joined the group first.
             askByMac(fleet[kTx].mac, 80, {0x00, 77});
         },
         fleet[kTx].ip},
        {"both Tx leave",
         [&] {
             setGroupByIp(kTx, 1);
             setGroupByIp(kOtherTx, 2);
         },
         nobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        pc.datagrams(milliseconds(0));  // drop the acknowledgements
        EXPECT_EQ(ask(kRx, false, 263, {0x00}), reply(263, ipBytes(c.shown)));
    }
}

// Code 35 is the factory reset. First, code 29 renames the transmitter, code 5 changes its group,
// code 7 its baud rate, code 257 a bitrate, code 261 its output path, code 47 multicast, code 498
// the blob, code 1 DHCP, code 3 its IP configuration and code 9 its MAC. After the reset, the
// device must equal the built transmitter except for the new MAC, mask and gateway and the
// upgraded firmware version.
TEST_F(CommandTest, FactoryResetRestoresSettingsButKeepsAddressMacAndFirmware) {
    const Mac moved{0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEF};
    // The address part equals the transmitter's own address, so a kept address cannot be told
    // apart from a restored one. Only the mask and gateway show that the IP configuration survives
    // the reset.
    const Bytes ipConfig{127, 77, 0, 2, 255, 255, 255, 0, 127, 77, 0, 9};  // same address, new mask and gateway
    const std::pair<int, Bytes> changes[] = {
        {29, name32("Renamed")},
        {5, {0x00, 0x55}},
        {7, {0x00, 0x00, 0x25, 0x80}},
        {257, {0, 0x13, 0x88}},
        {261, {2}},
        {47, {0}},
        {498, {0, 0, 0, 1, 0xFF}},
        {1, {1}},
        {3, ipConfig},
        {9, Bytes(moved.begin(), moved.end())},
    };
    // The replies are not checked here; only the state after the reset is compared.
    for (const auto& [code, values] : changes) ask(kTx, false, code, values);
    // An upgrade changes the firmware, which is not a setting.
    Simulator::FirmwareBehaviour upgrade;
    upgrade.newVersion = "TX 3.0.00";
    sim->setFirmwareBehaviour(kTx, upgrade);
    // The upload is accepted with 0x00, and code 39 then reports status 2 instead of the 0 seen
    // before any upload. This is the path by which txFirmwareVersion becomes the version set in
    // the firmware behaviour.
    ASSERT_EQ(ask(kTx, false, 37, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xAB}), reply(37, {0x00}));
    ASSERT_EQ(ask(kTx, false, 39, {0x00}), reply(39, {2}));

    EXPECT_EQ(ask(kTx, false, 35, {0x00}), reply(35, {0x00}));
    SimDevice expected = transmitter();
    expected.mac = moved;
    expected.netmask = {255, 255, 255, 0};
    expected.gateway = {127, 77, 0, 9};
    expected.txFirmwareVersion = "TX 3.0.00";
    EXPECT_EQ(sim->device(kTx), expected);
    // Besides the whole-device comparison, the name and DHCP are read back over TCP, so the
    // restored values are what a PC actually receives.
    EXPECT_EQ(ask(kTx, false, 31, {0x00}), reply(31, name32("Tx Lobby")));
    EXPECT_EQ(ask(kTx, false, 21, {0x00}), reply(21, {0x00, 0}));
}

}  // namespace
}  // namespace kweave::sim::test
