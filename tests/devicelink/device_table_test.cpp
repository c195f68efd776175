// Discovery replies into the device table: decoding, duplicates, order,
// growth, copies and updates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loopback.h"

namespace {

using kweave::test::copyDeviceTable;

using Bytes = std::vector<uint8_t>;

// One device's answer; discoveryPayload() lays these fields out, and the defaults give a
// transmitter with MAC tail 1 and device id 1.
struct Device {
    std::string name;
    std::array<uint8_t, 4> ip;
    uint16_t group;
    uint8_t kind = DeviceKindTx;
    uint8_t mac = 1;  // last MAC byte
    uint8_t deviceId = 1;
};

// Layout: name in bytes 0-31, cut at 32 and zero-padded; address in 32-35; fixed 0xAB 0xCD in
// 36-37; group big-endian in 38-39 (300 gives 0x01 0x2C); kind at 40; fixed 7, 8, 9 in 41-43; MAC
// in 44-49; device id at 50.
Bytes discoveryPayload(const Device& d) {
    Bytes p(kDiscoveryReplyMinLength, 0);
    std::memcpy(p.data(), d.name.data(), std::min<size_t>(d.name.size(), 32));
    std::memcpy(p.data() + 32, d.ip.data(), 4);
    p[36] = 0xAB;
    p[37] = 0xCD;
    p[38] = static_cast<uint8_t>(d.group >> 8);
    p[39] = static_cast<uint8_t>(d.group);
    p[40] = d.kind;
    p[41] = 7;
    p[42] = 8;
    p[43] = 9;
    const uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, d.mac};
    std::memcpy(p.data() + 44, mac, 6);
    p[50] = d.deviceId;
    return p;
}

// The reply as the parser hands it over: payload plus checksum byte.
void addReply(Bytes payload, int code = kDiscoveryReplyCode) {
    // The checksum byte follows the payload, and payloadLength leaves it out, as in a parsed
    // reply.
    payload.push_back(Checksum8(payload.data(), static_cast<int>(payload.size())));
    CommandReply reply;
    reply.code = code;
    reply.payload = payload.data();
    reply.payloadLength = static_cast<int32_t>(payload.size()) - 1;
    // reply points into payload, which outlives this call.
    IptvAddDiscoveredDevice(&reply);
}

std::string nameOf(const DeviceEntry& e) {
    // strnlen stops at 32, because a name that fills all 32 bytes has no terminator.
    return std::string(reinterpret_cast<const char*>(e.name), strnlen(reinterpret_cast<const char*>(e.name), 32));
}

class DeviceTable : public testing::Test {
protected:
    // Every fixture test starts with both tables empty; TearDown repeats this so no entries carry
    // into a later test.
    void SetUp() override {
        IptvInitDeviceInfoDb();
        IptvClearDeviceArray(DeviceKindTx);
        IptvClearDeviceArray(DeviceKindRx);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(DeviceTable, DecodesEveryFieldOfADiscoveryReply) {
    addReply(discoveryPayload({"Lobby", {192, 0, 2, 10}, 300, DeviceKindRx, 0x5A, 200}));
    const auto rx = copyDeviceTable(DeviceKindRx);
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_TRUE(copyDeviceTable(DeviceKindTx).empty());
    const DeviceEntry& e = rx[0];
    EXPECT_EQ(nameOf(e), "Lobby");
    EXPECT_EQ(Bytes(e.ipAddress, e.ipAddress + 4), (Bytes{192, 0, 2, 10}));
    EXPECT_EQ(e.opaqueWord, 0xABCD);
    EXPECT_EQ(e.groupId, 300);
    EXPECT_EQ(e.kind, DeviceKindRx);
    EXPECT_EQ(Bytes(e.opaqueBytes, e.opaqueBytes + 3), (Bytes{7, 8, 9}));
    EXPECT_EQ(Bytes(e.mac, e.mac + 6), (Bytes{0x02, 0x11, 0x22, 0x33, 0x44, 0x5A}));
    EXPECT_EQ(e.deviceId, 200);
}

TEST_F(DeviceTable, IgnoresRepliesThatAreNotUsable) {
    const Device d{"X", {192, 0, 2, 1}, 1};
    Bytes kind2 = discoveryPayload(d);
    // A kind byte of 2 makes the reply unusable.
    kind2[40] = 2;
    addReply(kind2);
    Bytes shortReply = discoveryPayload(d);
    // 50 bytes, one below the minimum reply length.
    shortReply.resize(kDiscoveryReplyMinLength - 1);
    addReply(shortReply);
    addReply(Bytes{});
    // The right payload under a code other than the discovery reply code.
    addReply(discoveryPayload(d), 0x0100);
    EXPECT_TRUE(copyDeviceTable(DeviceKindTx).empty());
    EXPECT_TRUE(copyDeviceTable(DeviceKindRx).empty());
    // Trailing bytes after the 51 are tolerated.
    Bytes longer = discoveryPayload(d);
    // 60 bytes: nine extra 0xEE after the required 51.
    longer.resize(60, 0xEE);
    addReply(longer);
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 1u);
}

TEST_F(DeviceTable, StoresAnIdenticalAnswerOnceAndAChangedAnswerAgain) {
    const Device d{"Stage", {192, 0, 2, 5}, 4};
    // Three identical answers make one entry.
    for (int round = 0; round < 3; ++round) addReply(discoveryPayload(d));
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 1u);
    Device renamed = d;
    renamed.name = "Stage 2";
    // Same address and MAC, only the name differs, yet it becomes a second entry.
    addReply(discoveryPayload(renamed));
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 2u);
}

// Besides the byte order of names: "a" with group 1 comes before "a" with group 2 even though .9 >
// .3, and octets compare as numbers, so .3, .20, .200.
TEST(DeviceArraySort, OrdersByNameBytesThenGroupThenAddressOctets) {
    const std::vector<Device> arrival = {
        {"b", {198, 51, 100, 20}, 1},  {"a", {198, 51, 100, 3}, 2},   {"b", {198, 51, 100, 3}, 1},
        {"a", {198, 51, 100, 9}, 1},   {"\xC3\xA9", {1, 1, 1, 1}, 1}, {"B", {9, 9, 9, 9}, 9},
        {"b", {198, 51, 100, 200}, 1},
    };
    // Upper case before lower case, and a name byte >= 0x80 after ASCII.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"B", "9.9.9.9"},       {"a", "198.51.100.9"},   {"a", "198.51.100.3"},   {"b", "198.51.100.3"},
        {"b", "198.51.100.20"}, {"b", "198.51.100.200"}, {"\xC3\xA9", "1.1.1.1"},
    };
    // A local array, not the global table, filled through decode and append alone.
    DeviceArray array;
    for (const Device& d : arrival) {
        CommandReply reply;
        Bytes payload = discoveryPayload(d);
        reply.code = kDiscoveryReplyCode;
        reply.payload = payload.data();
        // No checksum byte here: the full 51 bytes count as payload.
        reply.payloadLength = static_cast<int32_t>(payload.size());
        DeviceEntry entry;
        ASSERT_EQ(DecodeDiscoveryReply(&reply, &entry), 0);
        ASSERT_EQ(DeviceArrayAppend(&array, &entry), 0);
    }
    DeviceArraySort(&array);
    ASSERT_EQ(array.entryCount, static_cast<int>(expected.size()));
    for (int i = 0; i < array.entryCount; ++i) {
        const DeviceEntry& e = array.items[i];
        const std::string ip = std::to_string(e.ipAddress[0]) + "." + std::to_string(e.ipAddress[1]) + "." +
                               std::to_string(e.ipAddress[2]) + "." + std::to_string(e.ipAddress[3]);
        EXPECT_EQ(nameOf(e), expected[i].first) << "position " << i;
        EXPECT_EQ(ip, expected[i].second) << "position " << i;
    }
    IptvFreeDeviceArray(&array);
}

TEST(DeviceArrayAppend, GrowsSixteenEntriesAtATimeKeepingTheEntries) {
    DeviceArray array;
    DeviceEntry entry{};
    for (int i = 0; i < 17; ++i) {
        entry.deviceId = static_cast<uint16_t>(i);
        ASSERT_EQ(DeviceArrayAppend(&array, &entry), 0);
        // Capacity 16 for the first sixteen entries, 32 once the seventeenth arrives.
        EXPECT_EQ(array.capacity, i < 16 ? 16 : 32) << "after " << i + 1 << " entries";
    }
    ASSERT_EQ(array.entryCount, 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(array.items[i].deviceId, i);
    IptvFreeDeviceArray(&array);
    // Freeing also resets items and the count, so the array reads as empty.
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.entryCount, 0);
}

TEST_F(DeviceTable, CopiesAreExactAndIndependent) {
    DeviceArray empty;
    // Copying an empty table gives null items and a count of zero.
    IptvGetDeviceArray(DeviceKindTx, &empty);
    EXPECT_EQ(empty.items, nullptr);
    EXPECT_EQ(empty.entryCount, 0);
    IptvGetDeviceArray(DeviceKindTx, nullptr);  // nothing happens

    for (uint8_t i = 0; i < 17; ++i)
        addReply(discoveryPayload({"T" + std::to_string(i), {198, 51, 100, i}, i, DeviceKindTx, i}));
    DeviceArray copy;
    IptvGetDeviceArray(7, &copy);  // any nonzero kind means transmitters
    ASSERT_EQ(copy.entryCount, 17);
    EXPECT_EQ(copy.capacity, 17) << "a copy holds exactly its entries";
    // Changing the copy must leave the table's first entry as it was.
    copy.items[0].groupId = 999;
    EXPECT_NE(copyDeviceTable(DeviceKindTx)[0].groupId, 999) << "the copy is not the table";
    IptvFreeDeviceArray(&copy);
}

TEST_F(DeviceTable, UpdateOverwritesOnlyValidIndices) {
    addReply(discoveryPayload({"A", {198, 51, 100, 1}, 1, DeviceKindRx, 1}));
    addReply(discoveryPayload({"B", {198, 51, 100, 2}, 2, DeviceKindRx, 2}));
    DeviceEntry changed = copyDeviceTable(DeviceKindRx)[1];
    changed.groupId = 42;
    // -1, the count 2, and 100 are all out of range, and nothing changes.
    for (int bad : {-1, 2, 100}) IptvUpdateDeviceInfo(DeviceKindRx, bad, &changed);
    // A null entry changes nothing either.
    IptvUpdateDeviceInfo(DeviceKindRx, 0, nullptr);
    IptvUpdateDeviceInfo(DeviceKindTx, 1, &changed);  // the Tx array is empty
    auto rx = copyDeviceTable(DeviceKindRx);
    EXPECT_EQ(rx[0].groupId, 1);
    EXPECT_EQ(rx[1].groupId, 2);
    // Only this valid index is overwritten; entry 0 keeps group 1.
    IptvUpdateDeviceInfo(DeviceKindRx, 1, &changed);
    rx = copyDeviceTable(DeviceKindRx);
    EXPECT_EQ(rx[1].groupId, 42);
    EXPECT_EQ(rx[0].groupId, 1);
    // Clearing leaves the Rx table empty.
    IptvClearDeviceArray(DeviceKindRx);
    EXPECT_TRUE(copyDeviceTable(DeviceKindRx).empty());
}

}  // namespace
