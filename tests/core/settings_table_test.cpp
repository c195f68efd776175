// The settings table against a simulated transmitter and receiver on
// loopback: every row reads what the device holds, on each kind that has it,
// and every writable row changes the device's state (not just a symmetric
// read) and reads back what it wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "loopback.h"
#include "setting_reads.h"
#include "settings_table.h"
#include "setup_page_forms.h"

namespace kweave::core {
namespace {

using test::LoopbackLan;
using test::testDevice;

// Loopback addresses and simulator indices of the transmitter and receiver made by lan_ below.
constexpr uint8_t kTxAddress[4] = {127, 0, 0, 2};
constexpr uint8_t kRxAddress[4] = {127, 0, 0, 3};
constexpr int kTxIndex = 0;
constexpr int kRxIndex = 1;

// Each helper builds a SettingValue with one part set. bytes copies from the start of the byte
// array and leaves the rest default.
SettingValue number(long value) {
    SettingValue made;
    made.number = value;
    return made;
}

SettingValue text(const std::string& value) {
    SettingValue made;
    made.text = value;
    return made;
}

SettingValue bytes(std::initializer_list<uint8_t> value) {
    SettingValue made;
    std::copy(value.begin(), value.end(), made.bytes.begin());
    return made;
}

// Cuts at the first NUL. With none, find gives npos and the whole string is kept.
std::string textUpToZero(const std::string& field) { return field.substr(0, field.find('\0')); }

std::string ipText(const sim::Ipv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

// The part of a value its type uses, as text, so a mismatch reads plainly.
std::string shown(ValueType type, const SettingValue& value) {
    // Compares only the part each type uses, so values left default in the other parts cannot
    // cause a mismatch. IpConfig bytes 0–3 are the address, 4–7 the netmask and 8–11 the gateway;
    // a MAC prints as six decimal numbers joined by colons.
    switch (type) {
        case ValueType::Text: return "\"" + textUpToZero(value.text) + "\"";
        case ValueType::Number:
        case ValueType::Choice: return std::to_string(value.number);
        case ValueType::IpConfig:
            return ipText({value.bytes[0], value.bytes[1], value.bytes[2], value.bytes[3]}) + " " +
                   ipText({value.bytes[4], value.bytes[5], value.bytes[6], value.bytes[7]}) + " " +
                   ipText({value.bytes[8], value.bytes[9], value.bytes[10], value.bytes[11]});
        case ValueType::Address: return ipText({value.bytes[0], value.bytes[1], value.bytes[2], value.bytes[3]});
        case ValueType::Mac: {
            std::string out;
            for (int i = 0; i < 6; ++i) out += std::to_string(value.bytes[i]) + (i < 5 ? ":" : "");
            return out;
        }
    }
    // Reached only for a type the switch does not name.
    return {};
}

// One row: what a device holds and what the read gives for it; for a row
// that can be written, a value to send and how the device then keeps it.
struct RowCase {
    // A null hold leaves the device as the LAN began. A row without write must have no set
    // operation, and kept and expectedKept are used only when write is given.
    SettingId id;
    std::function<void(sim::SimDevice&)> hold;
    SettingValue read;
    std::optional<SettingValue> write = std::nullopt;
    std::function<std::string(const sim::SimDevice&)> kept = nullptr;
    std::string expectedKept = "";
};

// clang-format off
const std::vector<RowCase>& rowCases() {
    using enum SettingId;
    // Built once, on first call, and shared by both tests that walk the rows.
    static const std::vector<RowCase> cases = {
        {Name, [](sim::SimDevice& d) { d.name = "Lobby"; }, text("Lobby"), text("B\xC3\xBCro 1"),
         [](const sim::SimDevice& d) { return d.name; }, "B\xC3\xBCro 1"},
        {Group, [](sim::SimDevice& d) { d.groupId = 7; }, number(7), number(65535),
         [](const sim::SimDevice& d) { return std::to_string(d.groupId); }, "65535"},
        {Dhcp, [](sim::SimDevice& d) { d.dhcp = 1; }, number(1), number(0),
         [](const sim::SimDevice& d) { return std::to_string(d.dhcp); }, "0"},
        // The device keeps answering at its address only while the written
        // address is the same: the test writes the address it has (see below).
        {Ip,
         [](sim::SimDevice& d) {
             // Only the netmask and gateway are set; the expected read is built in the test from
             // each target's own address. The address in the write below is zero and is replaced
             // by the target's own address before sending.
             d.netmask = {255, 255, 0, 0};
             d.gateway = {127, 0, 0, 1};
         },
         SettingValue{}, bytes({0, 0, 0, 0, 255, 0, 0, 0, 127, 0, 0, 254}),
         [](const sim::SimDevice& d) { return ipText(d.netmask) + " " + ipText(d.gateway); }, "255.0.0.0 127.0.0.254"},
        {Baud, [](sim::SimDevice& d) { d.baudRate = 38400; }, number(38400), number(9600),
         [](const sim::SimDevice& d) { return std::to_string(d.baudRate); }, "9600"},
        {Mac, [](sim::SimDevice& d) { d.mac = {2, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}; },
         bytes({2, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}), bytes({2, 0x11, 0x22, 0x33, 0x44, 0x55}),
         [](const sim::SimDevice& d) { return std::to_string(d.mac[1]) + "," + std::to_string(d.mac[5]); },
         "17,85"},
        {Link, [](sim::SimDevice& d) { d.linkUp = false; }, number(0)},
        {Hdcp, [](sim::SimDevice& d) { d.hdcpOn = false; }, number(0)},
        {VideoLock, [](sim::SimDevice& d) { d.videoLocked = true; }, number(1)},
        {Streaming, [](sim::SimDevice& d) { d.multicast = true; }, number(1), number(0),
         [](const sim::SimDevice& d) { return std::to_string(d.multicast); }, "0"},
        {UpgradeStatus, nullptr, number(0)},
        {BitrateFullHd, [](sim::SimDevice& d) { d.bitrateKbps = {12000, 6000, 1500}; }, number(12000), number(9000),
         [](const sim::SimDevice& d) { return std::to_string(d.bitrateKbps[0]); }, "9000"},
        {BitrateHd, [](sim::SimDevice& d) { d.bitrateKbps = {12000, 6000, 1500}; }, number(6000), number(4500),
         [](const sim::SimDevice& d) { return std::to_string(d.bitrateKbps[1]); }, "4500"},
        {BitrateSd, [](sim::SimDevice& d) { d.bitrateKbps = {12000, 6000, 1500}; }, number(1500), number(800),
         [](const sim::SimDevice& d) { return std::to_string(d.bitrateKbps[2]); }, "800"},
        {Output, [](sim::SimDevice& d) { d.outputPath = 3; }, number(3), number(2),
         [](const sim::SimDevice& d) { return std::to_string(d.outputPath); }, "2"},
        {DownscaleFullHd, [](sim::SimDevice& d) { d.downscaleFullHd = 2; }, number(2), number(1),
         [](const sim::SimDevice& d) { return std::to_string(d.downscaleFullHd); }, "1"},
        // The read keeps what the device reports; what it means is the codec's.
        {DownscaleHd, [](sim::SimDevice& d) { d.downscaleHd = 0; }, number(0), number(2),
         [](const sim::SimDevice& d) { return std::to_string(d.downscaleHd); }, "2"},
        {EncoderVersion, [](sim::SimDevice& d) { d.encoderFirmwareVersion = "ENC 2.7"; }, text("ENC 2.7")},
        {Screen, [](sim::SimDevice& d) { d.screenOn = false; }, number(0), number(1),
         [](const sim::SimDevice& d) { return std::to_string(d.screenOn); }, "1"},
        {Osd, [](sim::SimDevice& d) { d.osdMode = 2; }, number(2), number(1),
         [](const sim::SimDevice& d) { return std::to_string(d.osdMode); }, "1"},
        // The receiver shows the transmitter of its group.
        {TxIp, [](sim::SimDevice& d) { d.groupId = 1; }, bytes({127, 0, 0, 2})},
        {Version,
         [](sim::SimDevice& d) {
             // Both version fields are set so that the same text reads back on either kind of
             // device.
             d.txFirmwareVersion = "FW 3.1.4";
             d.rxFirmwareVersion = "FW 3.1.4";
         },
         text("FW 3.1.4")},
    };
    return cases;
}
// clang-format on

class SettingsTableTest : public ::testing::Test {
protected:
    LoopbackLan lan_{{testDevice(DeviceKindTx, "Tx", 2, 1), testDevice(DeviceKindRx, "Rx", 3, 1)}};

    struct Target {
        Family family;
        int index;
        const uint8_t* address;
    };
    // Walked by the row tests so that each row is tried on every kind that has it.
    static constexpr Target kTargets[] = {{Family::Tx, kTxIndex, kTxAddress}, {Family::Rx, kRxIndex, kRxAddress}};

    // Each case starts from the devices as the LAN began.
    void hold(const RowCase& c, int index) {
        // Starts from the snapshot, not from the current device, so one case's hold or write
        // cannot leak into the next.
        sim::SimDevice device = index == kTxIndex ? original_[0] : original_[1];
        if (c.hold) c.hold(device);
        lan_.sim().setDevice(index, device);
    }

    // Taken when the fixture is built; it depends on being declared after lan_, which must exist
    // first.
    const sim::SimDevice original_[2] = {lan_.sim().device(kTxIndex), lan_.sim().device(kRxIndex)};
};

// Each row is found by its id and by its name, has at least one RowCase and exists on at least one
// kind; an unknown name gives null.
TEST_F(SettingsTableTest, EveryRowHasACaseAndSitsAtItsId) {
    for (const Setting& row : allSettings()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(&setting(row.id), &row);
        EXPECT_EQ(findSetting(row.name), &row);
        EXPECT_TRUE(
            std::any_of(rowCases().begin(), rowCases().end(), [&row](const RowCase& c) { return c.id == row.id; }));
        EXPECT_TRUE(row.tx.exists() || row.rx.exists());
    }
    EXPECT_EQ(findSetting("colour"), nullptr);
}

TEST_F(SettingsTableTest, EachRowReadsWhatTheDeviceHoldsAndWritesItsState) {
    for (const RowCase& c : rowCases()) {
        const Setting& row = setting(c.id);
        for (const Target& target : kTargets) {
            const KindOps& ops = row.ops(target.family);
            // Rows absent on this kind, such as a receiver-only row on the transmitter, are
            // skipped.
            if (!ops.exists()) continue;
            SCOPED_TRACE(std::string(row.name) + (target.family == Family::Tx ? " on the Tx" : " on the Rx"));
            hold(c, target.index);
            SettingValue expected = c.read;
            // The Ip row's expected read is whatever the device holds, since the address differs
            // per target.
            if (c.id == SettingId::Ip) {
                const sim::SimDevice d = lan_.sim().device(target.index);
                expected = bytes({d.ip[0], d.ip[1], d.ip[2], d.ip[3], d.netmask[0], d.netmask[1], d.netmask[2],
                                  d.netmask[3], d.gateway[0], d.gateway[1], d.gateway[2], d.gateway[3]});
            }
            SettingValues values;
            ASSERT_EQ(readSetting(c.id, target.family, target.address, values), 0);
            EXPECT_EQ(shown(row.type, values[c.id]), shown(row.type, expected));
            // A text read keeps the whole 32-byte field, with its NUL padding, not just the text.
            if (row.type == ValueType::Text) {
                EXPECT_EQ(values[c.id].text.size(), 32u) << "the whole field";
            }

            // A row has a write case exactly when its operations on this kind offer set.
            ASSERT_EQ(ops.set != nullptr, c.write.has_value());
            if (!c.write) continue;
            SettingValue written = *c.write;
            // Writing the target's own address keeps the device answering at it, so the read-back
            // below still reaches it.
            if (c.id == SettingId::Ip) std::copy_n(target.address, 4, written.bytes.begin());
            ASSERT_EQ(ops.set(target.address, written), 0);
            // Checks the device's state itself, so a set that only mirrored the read-back could
            // not pass.
            EXPECT_EQ(c.kept(lan_.sim().device(target.index)), c.expectedKept);
            SettingValues after;
            ASSERT_EQ(readSetting(c.id, target.family, target.address, after), 0);
            EXPECT_EQ(shown(row.type, after[c.id]), shown(row.type, written));
            // Restores the device before the other kind or the next row is tried.
            lan_.sim().setDevice(target.index, original_[target.index]);
        }
    }
}

// Two requests fill four values: the version reply also carries the encoder version, and the
// full-HD downscale reply also carries the HD one. readSettings returns 2 for the two answered
// requests.
TEST_F(SettingsTableTest, OneReplyFillsEverySettingItCarries) {
    sim::SimDevice tx = lan_.sim().device(kTxIndex);
    tx.txFirmwareVersion = "TX 5";
    tx.encoderFirmwareVersion = "ENC 6";
    tx.downscaleFullHd = 1;
    tx.downscaleHd = 2;
    lan_.sim().setDevice(kTxIndex, tx);
    const SettingId reads[] = {SettingId::Version, SettingId::DownscaleFullHd};
    SettingValues values;
    lan_.sim().clearRequests();
    EXPECT_EQ(readSettings(Family::Tx, kTxAddress, reads, values), 2);
    EXPECT_EQ(lan_.sim().requests().size(), 2u);
    EXPECT_EQ(textUpToZero(values[SettingId::Version].text), "TX 5");
    EXPECT_EQ(textUpToZero(values[SettingId::EncoderVersion].text), "ENC 6");
    EXPECT_EQ(values[SettingId::DownscaleFullHd].number, 1);
    EXPECT_EQ(values[SettingId::DownscaleHd].number, 2);
}

// The setup pages read a device in a fixed order, one request each.
TEST_F(SettingsTableTest, ThePagesReadInTheirOrderOneRequestEach) {
    // Expected request codes in each page's read order, one request per entry; the count returned
    // must match their number.
    const struct {
        Family family;
        const uint8_t* address;
        std::span<const SettingId> order;
        std::vector<int> codes;
    } pages[] = {
        {Family::Tx, kTxAddress, pageReadOrder(Family::Tx), {31, 21, 25, 19, 23, 265, 265, 265, 267, 269, 27, 271, 49}},
        {Family::Rx, kRxAddress, pageReadOrder(Family::Rx), {21, 25, 19, 23, 261, 27, 31, 263, 267, 269, 49}},
    };
    for (const auto& page : pages) {
        lan_.sim().clearRequests();
        SettingValues values;
        EXPECT_EQ(readSettings(page.family, page.address, page.order, values), static_cast<int>(page.codes.size()));
        std::vector<int> codes;
        for (const sim::RecordedRequest& request : lan_.sim().requests()) codes.push_back(request.code);
        EXPECT_EQ(codes, page.codes);
    }
}

// A single silent answer makes the read fail and return 0, and the value held before is kept.
TEST_F(SettingsTableTest, AFailedReadKeepsTheValuesAndStoppingLeavesTheRestOut) {
    SettingValues values;
    values[SettingId::Group].number = 4321;
    lan_.sim().setFault(kTxIndex, {.kind = sim::FaultKind::Silent, .times = 1});
    const SettingId reads[] = {SettingId::Group};
    EXPECT_EQ(readSettings(Family::Tx, kTxAddress, reads, values), 0);
    EXPECT_EQ(values[SettingId::Group].number, 4321);

    int asked = 0;
    const SettingId two[] = {SettingId::Group, SettingId::Baud};
    // The callback allows only the first read, so Group is answered with the device's own value of
    // 1, Baud is never asked, and the count is 1.
    EXPECT_EQ(readSettings(Family::Tx, kTxAddress, two, values, [&asked] { return ++asked <= 1; }), 1);
    EXPECT_EQ(values[SettingId::Group].number, 1);
}

// Only a reported 1 means on; 0, 2 and 255 all mean off, both in readMeaning and in the page's
// check box.
TEST_F(SettingsTableTest, DhcpIsOnOnlyWhenTheDeviceReportsOne) {
    for (const Target& target : kTargets) {
        for (const auto& [reported, meaning] : {std::pair{0, 0}, {1, 1}, {2, 0}, {255, 0}}) {
            SCOPED_TRACE(reported);
            sim::SimDevice device = lan_.sim().device(target.index);
            device.dhcp = static_cast<uint8_t>(reported);
            lan_.sim().setDevice(target.index, device);
            EXPECT_EQ(readMeaning(SettingId::Dhcp, target.family, target.address), meaning);
            SettingValues values;
            ASSERT_EQ(readSetting(SettingId::Dhcp, target.family, target.address, values), 0);
            EXPECT_EQ(pagePosition(setting(SettingId::Dhcp), values[SettingId::Dhcp].number), meaning)
                << "the page's check box";
        }
    }
}

}  // namespace
}  // namespace kweave::core
