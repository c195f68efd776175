// Every device command against a simulated device on loopback: the request
// payload that reaches the device, what a scripted reply decodes to, and that
// a short, rejecting or missing reply leaves the caller's outputs alone.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "loopback.h"

namespace {

using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;

// Target address for every by-MAC call: those requests name their device by the MAC at the front
// of the payload, not by this address.
constexpr uint8_t kBroadcast[4] = {255, 255, 255, 255};
constexpr int kIntSentinel = -7;
constexpr uint16_t kU16Sentinel = 0xBEEF;
constexpr uint8_t kByteSentinel = 0xEE;

// Every kind of output an operation can have, preset to values no reply
// decodes to, so a field the operation must not touch shows when it was.
struct Outputs {
    int i = kIntSentinel;
    uint16_t u16 = kU16Sentinel;
    int pair[2] = {kIntSentinel, kIntSentinel};
    // 64 bytes holds the longest decoded reply in the table (GetVersions); bytes past what a row
    // decodes keep kByteSentinel, so a write beyond the decoded count shows in the whole-struct
    // comparison.
    uint8_t bytes[64];
    // A default member initializer cannot fill an array with one nonzero byte, so the constructor
    // does it.
    Outputs() { std::memset(bytes, kByteSentinel, sizeof bytes); }
    // The defaulted comparison covers every member, whole arrays included, so one == detects a
    // write to any output.
    bool operator==(const Outputs&) const = default;
};

// Names the single Outputs field a row's decoded values land in; None is for set operations, which
// decode nothing.
enum class Shape { None, Int, U16, Pair, Bytes };

// What the operation decoded into the field its shape names.
std::vector<int> observed(const Outputs& o, Shape shape, std::size_t count) {
    // Reads back only the shape's field, so it is compared with a row's decoded list before the
    // stricter whole-struct check.
    switch (shape) {
        case Shape::None: return {};
        case Shape::Int: return {o.i};
        case Shape::U16: return {o.u16};
        case Shape::Pair: return {o.pair[0], o.pair[1]};
        // Only the first count bytes, the length of the row's decoded list; later bytes are left
        // to the whole-struct comparison.
        case Shape::Bytes: return std::vector<int>(o.bytes, o.bytes + count);
    }
    // Reached only for a value outside the enumerators; it keeps every path returning.
    return {};
}

// Untouched outputs with the expected values placed in the shape's field.
Outputs withDecoded(Shape shape, const std::vector<int>& values) {
    // Starts from sentinels, so comparing the result with an operation's outputs proves that
    // nothing but the shape's field changed.
    Outputs o;
    switch (shape) {
        case Shape::None: break;
        // at() throws when a row lists too few decoded values, so a malformed row fails instead of
        // reading past the vector.
        case Shape::Int: o.i = values.at(0); break;
        case Shape::U16: o.u16 = static_cast<uint16_t>(values.at(0)); break;
        case Shape::Pair: o.pair[0] = values.at(0), o.pair[1] = values.at(1); break;
        case Shape::Bytes:
            for (std::size_t k = 0; k < values.size(); ++k) o.bytes[k] = static_cast<uint8_t>(values[k]);
            break;
    }
    return o;
}

// Consecutive byte values, e.g. sequence(12, 0x30) gives 0x30 through 0x3B; the cast wraps past
// 0xFF.
Bytes sequence(int count, int first) {
    Bytes out;
    for (int k = 0; k < count; ++k) out.push_back(static_cast<uint8_t>(first + k));
    return out;
}
// Takes a by value so the result can be built in that copy and returned.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Widens bytes to int so a byte reply can be compared with a row's decoded list and with
// observed().
std::vector<int> ints(const Bytes& bytes) { return std::vector<int>(bytes.begin(), bytes.end()); }

// Twelve bytes sent as the payload of the SetIpAddress rows and returned, after a leading status
// byte, by the GetIpAddress rows.
const uint8_t kConfig[12] = {127, 0, 0, 2, 255, 0, 0, 0, 127, 0, 0, 1};
const uint8_t kNewMac[6] = {0x02, 0x10, 0x20, 0x30, 0x40, 0x50};
const Bytes kConfigBytes(kConfig, kConfig + 12);
const Bytes kNewMacBytes(kNewMac, kNewMac + 6);
// "Lobby" zero-padded to 32 bytes, the length every name row sends and expects back.
const Bytes kName = cat(Bytes{'L', 'o', 'b', 'b', 'y'}, Bytes(27, 0));
// 0xA0 through 0xAF, the payload of the 16-byte block rows.
const Bytes kBlock16 = sequence(16, 0xA0);
// Set replies carry anything; the operation must not look.
const Bytes kAnyReply = {0xFF, 0x01};

using Call = int (*)(const uint8_t* address, const uint8_t* mac, Outputs& o);

// One operation pair: the same code and payload for the Tx and the Rx family
// (either may be missing where a code exists for one family only).
struct Row {
    // Appended to "Tx" or "Rx" to form the test name, so it must be a valid identifier.
    const char* stem;
    // By MAC the request must not go over TCP (overTcp == !byMac) and its payload starts with the
    // target device's MAC.
    bool byMac;
    // Both the code the device must receive and the key under which its reply is scripted.
    int code;
    Bytes request;  // by MAC: the values after the target MAC
    Bytes reply;    // exactly as long as the decoding needs
    Shape shape;
    // For Shape::Bytes its length is also how many output bytes are checked.
    std::vector<int> decoded;
    // Null where the family has no such call; allCases() makes no case for it.
    Call tx;
    Call rx;
};

// clang-format off
#define BY_IP(expr) [](const uint8_t* a, const uint8_t*, Outputs& o) { (void)o; return expr; }
// Captureless lambdas convert to Call; BY_IP ignores the MAC and BY_MAC the address, and (void)o
// silences the unused warning for calls with no output.
#define BY_MAC(expr) [](const uint8_t*, const uint8_t* m, Outputs& o) { (void)o; return expr; }

// Worked encodings: group 300 goes out big-endian as 0x01 0x2C, baud 115200 as 00 01 C2 00, HD
// bitrate 4000 as stream byte 0x01 then 0x0F 0xA0; get replies skip a leading byte, so 00 01 2C
// reads 300. Only 1 turns DHCP or screen mode on (2 sends 0x00), only 1 selects multicast (5 sends
// 0x00), and any nonzero streaming-mode reply reads as 1.
const Row kRows[] = {
    // By IP, one meaning for both families.
    {"SetDhcpModeByIpOn", false, 1, {0x01}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetDhcpModeByIp(a, 1)), BY_IP(IptvRxSetDhcpModeByIp(a, 1))},
    {"SetDhcpModeByIpTwoIsOff", false, 1, {0x00}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetDhcpModeByIp(a, 2)), BY_IP(IptvRxSetDhcpModeByIp(a, 2))},
    {"SetIpAddressByIp", false, 3, kConfigBytes, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetIpAddressByIp(a, kConfig)), BY_IP(IptvRxSetIpAddressByIp(a, kConfig))},
    {"SetGroupIdByIp", false, 5, {0x01, 0x2C}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetGroupIdByIp(a, 300)), BY_IP(IptvRxSetGroupIdByIp(a, 300))},
    {"SetBaudRate", false, 7, {0x00, 0x01, 0xC2, 0x00}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetBaudRate(a, 115200)), BY_IP(IptvRxSetBaudRate(a, 115200))},
    {"SetMacAddress", false, 9, kNewMacBytes, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetMacAddress(a, kNewMac)), BY_IP(IptvRxSetMacAddress(a, kNewMac))},
    {"SetBlock16", false, 11, kBlock16, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetBlock16(a, kBlock16.data())), BY_IP(IptvRxSetBlock16(a, kBlock16.data()))},
    {"GetLinkStatus", false, 13, {0x00}, {0x00, 0x01}, Shape::Int, {1},
     BY_IP(IptvTxGetLinkStatus(a, &o.i)), BY_IP(IptvRxGetLinkStatus(a, &o.i))},
    {"GetHdcpStatus", false, 15, {0x00}, {0x09, 0x00}, Shape::Int, {0},
     BY_IP(IptvTxGetHdcpStatus(a, &o.i)), BY_IP(IptvRxGetHdcpStatus(a, &o.i))},
    {"GetVideoLock", false, 17, {0x00}, {0x00, 0x07}, Shape::Int, {7},
     BY_IP(IptvTxGetVideoLock(a, &o.i)), BY_IP(IptvRxGetVideoLock(a, &o.i))},
    {"GetGroupIdByIp", false, 19, {0x00}, {0x00, 0x01, 0x2C}, Shape::U16, {300},
     BY_IP(IptvTxGetGroupIdByIp(a, &o.u16)), BY_IP(IptvRxGetGroupIdByIp(a, &o.u16))},
    {"GetDhcpModeByIp", false, 21, {0x00}, {0x00, 0x01}, Shape::Int, {1},
     BY_IP(IptvTxGetDhcpModeByIp(a, &o.i)), BY_IP(IptvRxGetDhcpModeByIp(a, &o.i))},
    {"GetBaudRate", false, 23, {0x00}, {0x00, 0x00, 0x01, 0xC2, 0x00}, Shape::Int, {115200},
     BY_IP(IptvTxGetBaudRate(a, &o.i)), BY_IP(IptvRxGetBaudRate(a, &o.i))},
    {"GetIpAddressByIp", false, 25, {0x00}, cat({0x00}, kConfigBytes), Shape::Bytes, ints(kConfigBytes),
     BY_IP(IptvTxGetIpAddressByIp(a, o.bytes)), BY_IP(IptvRxGetIpAddressByIp(a, o.bytes))},
    {"GetMacAddress", false, 27, {0x00}, cat({0x00}, kNewMacBytes), Shape::Bytes, ints(kNewMacBytes),
     BY_IP(IptvTxGetMacAddress(a, o.bytes)), BY_IP(IptvRxGetMacAddress(a, o.bytes))},
    {"SetDeviceNameByIp", false, 29, kName, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetDeviceNameByIp(a, kName.data())), BY_IP(IptvRxSetDeviceNameByIp(a, kName.data()))},
    {"GetDeviceNameByIp", false, 31, {0x00}, kName, Shape::Bytes, ints(kName),
     BY_IP(IptvTxGetDeviceNameByIp(a, o.bytes)), BY_IP(IptvRxGetDeviceNameByIp(a, o.bytes))},
    {"FactoryReset", false, 35, {0x00}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxFactoryReset(a)), BY_IP(IptvRxFactoryReset(a))},
    {"GetUpgradeStatus", false, 39, {0x00}, {0x03}, Shape::Int, {3},
     BY_IP(IptvTxGetUpgradeStatus(a, &o.i)), BY_IP(IptvRxGetUpgradeStatus(a, &o.i))},
    {"GetBlock12", false, 41, {0x00}, sequence(12, 0x30), Shape::Bytes, ints(sequence(12, 0x30)),
     BY_IP(IptvTxGetBlock12(a, o.bytes)), BY_IP(IptvRxGetBlock12(a, o.bytes))},
    {"SetStoredBlock", false, 43, kBlock16, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetStoredBlock(a, kBlock16.data())), BY_IP(IptvRxSetStoredBlock(a, kBlock16.data()))},
    {"GetStoredBlock", false, 45, {0x00}, kBlock16, Shape::Bytes, ints(kBlock16),
     BY_IP(IptvTxGetStoredBlock(a, o.bytes)), BY_IP(IptvRxGetStoredBlock(a, o.bytes))},
    {"SetStreamingModeMulticast", false, 47, {0x01}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetStreamingMode(a, 1)), BY_IP(IptvRxSetStreamingMode(a, 1))},
    {"SetStreamingModeFiveIsUnicast", false, 47, {0x00}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetStreamingMode(a, 5)), BY_IP(IptvRxSetStreamingMode(a, 5))},
    {"GetStreamingModeNonzeroIsOne", false, 49, {0x00}, {0x05}, Shape::Int, {1},
     BY_IP(IptvTxGetStreamingMode(a, &o.i)), BY_IP(IptvRxGetStreamingMode(a, &o.i))},
    {"GetStreamingModeUnicast", false, 49, {0x00}, {0x00}, Shape::Int, {0},
     BY_IP(IptvTxGetStreamingMode(a, &o.i)), BY_IP(IptvRxGetStreamingMode(a, &o.i))},
    {"SetByteParam", false, 51, {0xC8}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetByteParam(a, 200)), BY_IP(IptvRxSetByteParam(a, 200))},
    {"GetByteParam", false, 53, {0x00}, {0x00, 0xC8}, Shape::U16, {200},
     BY_IP(IptvTxGetByteParam(a, &o.u16)), BY_IP(IptvRxGetByteParam(a, &o.u16))},
    {"RebootByIp", false, 240, {0x00}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxRebootByIp(a)), BY_IP(IptvRxRebootByIp(a))},

    // By MAC.
    {"SetGroupId", true, 80, {0x01, 0x2C}, kAnyReply, Shape::None, {},
     BY_MAC(IptvTxSetGroupId(kBroadcast, 300, m)), BY_MAC(IptvRxSetGroupId(kBroadcast, 300, m))},
    {"GetGroupId", true, 82, {}, {0x00, 0x01, 0x2C}, Shape::U16, {300},
     BY_MAC(IptvTxGetGroupId(kBroadcast, &o.u16, m)), BY_MAC(IptvRxGetGroupId(kBroadcast, &o.u16, m))},
    {"SetDeviceName", true, 84, kName, kAnyReply, Shape::None, {},
     BY_MAC(IptvTxSetDeviceName(kBroadcast, kName.data(), m)), BY_MAC(IptvRxSetDeviceName(kBroadcast, kName.data(), m))},
    {"GetDeviceName", true, 86, {}, kName, Shape::Bytes, ints(kName),
     BY_MAC(IptvTxGetDeviceName(kBroadcast, o.bytes, m)), BY_MAC(IptvRxGetDeviceName(kBroadcast, o.bytes, m))},
    {"SetDeviceId", true, 88, {0x2A}, kAnyReply, Shape::None, {},
     BY_MAC(IptvTxSetDeviceId(kBroadcast, 42, m)), BY_MAC(IptvRxSetDeviceId(kBroadcast, 42, m))},
    {"GetDeviceId", true, 90, {}, {0x00, 0x2A}, Shape::U16, {42},
     BY_MAC(IptvTxGetDeviceId(kBroadcast, &o.u16, m)), BY_MAC(IptvRxGetDeviceId(kBroadcast, &o.u16, m))},
    {"SetIpAddress", true, 92, kConfigBytes, kAnyReply, Shape::None, {},
     nullptr, BY_MAC(IptvRxSetIpAddress(kBroadcast, kConfig, m))},
    {"GetIpAddress", true, 94, {}, cat({0x00}, kConfigBytes), Shape::Bytes, ints(kConfigBytes),
     nullptr, BY_MAC(IptvRxGetIpAddress(kBroadcast, o.bytes, m))},
    {"GetDhcpMode", true, 96, {}, {0x00, 0x01}, Shape::Int, {1},
     nullptr, BY_MAC(IptvRxGetDhcpMode(kBroadcast, &o.i, m))},
    {"SetDhcpModeOn", true, 98, {0x01}, kAnyReply, Shape::None, {},
     nullptr, BY_MAC(IptvRxSetDhcpMode(kBroadcast, 1, m))},
    {"SetDhcpModeTwoIsOff", true, 98, {0x00}, kAnyReply, Shape::None, {},
     nullptr, BY_MAC(IptvRxSetDhcpMode(kBroadcast, 2, m))},
    {"Reboot", true, 100, {}, kAnyReply, Shape::None, {},
     nullptr, BY_MAC(IptvRxReboot(kBroadcast, m))},

    // By IP, codes whose meaning depends on the kind of device.
    {"SetBitrateHd", false, 257, {0x01, 0x0F, 0xA0}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetBitrate(a, TxStreamHd, 4000)), nullptr},
    {"SetOutputPath", false, 261, {0x02}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetOutputPath(a, TxOutputLoopDisabled)), nullptr},
    {"SetDownscale", false, 263, {0x00, 0x02}, kAnyReply, Shape::None, {},
     BY_IP(IptvTxSetDownscale(a, 0, 2)), nullptr},
    {"GetBitrateSd", false, 265, {0x02}, {0x00, 0x0F, 0xA0}, Shape::U16, {4000},
     BY_IP(IptvTxGetBitrate(a, TxStreamSd, &o.u16)), nullptr},
    {"GetOutputPath", false, 267, {0x00}, {0x00, 0x03}, Shape::Int, {3},
     BY_IP(IptvTxGetOutputPath(a, &o.i)), nullptr},
    {"GetDownscale", false, 269, {0x00}, {0x00, 0x01, 0x02}, Shape::Pair, {1, 2},
     BY_IP(IptvTxGetDownscale(a, o.pair)), nullptr},
    {"GetVersions", false, 271, {0x00}, sequence(64, 0x20), Shape::Bytes, ints(sequence(64, 0x20)),
     BY_IP(IptvTxGetVersions(a, o.bytes)), nullptr},
    {"SetScreenModeOn", false, 257, {0x01}, kAnyReply, Shape::None, {},
     nullptr, BY_IP(IptvRxSetScreenMode(a, 1))},
    {"SetScreenModeTwoIsOff", false, 257, {0x00}, kAnyReply, Shape::None, {},
     nullptr, BY_IP(IptvRxSetScreenMode(a, 2))},
    {"GetAuxByte", false, 259, {0x00}, {0x00, 0x33}, Shape::Int, {0x33},
     nullptr, BY_IP(IptvRxGetAuxByte(a, &o.i))},
    {"GetScreenMode", false, 261, {0x00}, {0x00, 0x01}, Shape::Int, {1},
     nullptr, BY_IP(IptvRxGetScreenMode(a, &o.i))},
    {"GetTxIpAddress", false, 263, {0x00}, {127, 0, 0, 9}, Shape::Bytes, {127, 0, 0, 9},
     nullptr, BY_IP(IptvRxGetTxIpAddress(a, o.bytes))},
    {"SetOsdMode", false, 265, {0x02}, kAnyReply, Shape::None, {},
     nullptr, BY_IP(IptvRxSetOsdMode(a, RxOsdOff))},
    {"GetOsdMode", false, 267, {0x00}, {0x02}, Shape::Int, {2},
     nullptr, BY_IP(IptvRxGetOsdMode(a, &o.i))},
    {"GetVersion", false, 269, {0x00}, sequence(32, 0x40), Shape::Bytes, ints(sequence(32, 0x40)),
     nullptr, BY_IP(IptvRxGetVersion(a, o.bytes))},
};
// clang-format on

struct Case {
    // Test name, "Tx" or "Rx" plus the row's stem.
    std::string name;
    // Points into kRows, which lives for the whole program, so the pointer stays valid in every
    // test.
    const Row* row;
    // The row's tx or rx function, whichever this case exercises.
    Call call;
};
// Makes gtest print a failing parameter by name rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One case per non-null function, Tx before Rx for a row that has both.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Row& row : kRows) {
        if (row.tx != nullptr) cases.push_back({std::string("Tx") + row.stem, &row, row.tx});
        if (row.rx != nullptr) cases.push_back({std::string("Rx") + row.stem, &row, row.rx});
    }
    return cases;
}

struct Outcome {
    int result = 0;
    Outputs outputs;
};

class Command : public testing::TestWithParam<Case> {
protected:
    // Scripts device 0's reply for the row's code, then runs the case's call with that device's
    // own address and MAC.
    Outcome runWithReply(const Bytes& reply) {
        lan_.sim().setReplyPayload(0, row().code, reply);
        Outcome run;
        const auto device = lan_.sim().device(0);
        // By-MAC lambdas ignore the address here and send to kBroadcast with the device's MAC.
        run.result = GetParam().call(device.ip.data(), device.mac.data(), run.outputs);
        return run;
    }
    const Row& row() const { return *GetParam().row; }
    // By MAC the device sees its own MAC before the row's values; GetGroupId's empty request
    // becomes just the six MAC bytes.
    Bytes expectedRequest() {
        if (!row().byMac) return row().request;
        const auto mac = lan_.sim().device(0).mac;
        return cat(Bytes(mac.begin(), mac.end()), row().request);
    }

    // Built anew for each test, so requests() holds only that test's exchange.
    LoopbackLan lan_{{testDevice(1, "Bench", 2)}};
};

TEST_P(Command, SendsItsPayloadAndDecodesTheReply) {
    const Outcome run = runWithReply(row().reply);
    // Stops here so request checks never run after a failed call.
    ASSERT_EQ(run.result, 0);
    const auto requests = lan_.sim().requests();
    // Exactly one request: a successful operation sends once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, row().code);
    EXPECT_EQ(requests[0].overTcp, !row().byMac);
    EXPECT_EQ(requests[0].payload, expectedRequest());
    EXPECT_EQ(observed(run.outputs, row().shape, row().decoded.size()), row().decoded);
    // Stricter than the line above: it also catches writes to another field or to bytes past the
    // decoded count.
    EXPECT_TRUE(run.outputs == withDecoded(row().shape, row().decoded)) << "an output it does not own was written";
}

// Gets fail without writing when a byte they decode is missing; sets never
// look at the reply, so even an empty one is success.
TEST_P(Command, ATruncatedReply) {
    // One byte short, e.g. GetGroupIdByIp's 00 01 2C becomes 00 01, losing the low byte of 300.
    const Bytes shortened(row().reply.begin(), row().reply.end() - 1);
    // Set rows get an empty reply instead, since the operation must not read it.
    const Outcome run = runWithReply(row().shape == Shape::None ? Bytes{} : shortened);
    if (row().shape == Shape::None) {
        EXPECT_EQ(run.result, 0);
    } else {
        EXPECT_EQ(run.result, -1);
        // A Get must leave every output at its sentinel on failure, not write a partial value.
        EXPECT_TRUE(run.outputs == Outputs{}) << "a failed operation wrote an output";
    }
}

// The Case name becomes the test name, e.g. Catalogue/Command.ATruncatedReply/RxGetVersion.
INSTANTIATE_TEST_SUITE_P(Catalogue, Command, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Operations whose reply leads with a status byte: nonzero fails and leaves
// the caller's bytes as they were.
struct StatusCase {
    // Test name suffix; it is returned as the parameter name, so it must be a valid identifier.
    const char* name;
    Call call;
    // Code under which the failing reply is scripted.
    int code;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// No shared state: each test builds its own LoopbackLan.
class StatusByte : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusByte, NonzeroFailsAndWritesNothing) {
    LoopbackLan lan({testDevice(0, "Bench", 2)});
    const auto device = lan.sim().device(0);
    // Both 1 and 0x80 must fail, so a check that tests one bit or reads the byte as signed would
    // show here.
    for (const uint8_t status : {uint8_t{1}, uint8_t{0x80}}) {
        // The reply is full length after the status byte, so any failure comes from the status
        // alone.
        lan.sim().setReplyPayload(0, GetParam().code, cat({status}, kConfigBytes));
        Outputs outputs;
        // Streams the status as an int, since a uint8_t would print as a character.
        EXPECT_EQ(GetParam().call(device.ip.data(), device.mac.data(), outputs), -1) << int{status};
        EXPECT_TRUE(outputs == Outputs{});
    }
}

// Code 25 is scripted for both by-IP calls and 94 for the by-MAC one, matching their rows in
// kRows.
INSTANTIATE_TEST_SUITE_P(
    Replies, StatusByte,
    testing::Values(StatusCase{"TxGetIpAddressByIp", BY_IP(IptvTxGetIpAddressByIp(a, o.bytes)), 25},
                    StatusCase{"RxGetIpAddressByIp", BY_IP(IptvRxGetIpAddressByIp(a, o.bytes)), 25},
                    StatusCase{"RxGetIpAddress", BY_MAC(IptvRxGetIpAddress(kBroadcast, o.bytes, m)), 94}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// Code 267 is one command for a transmitter and another for a receiver, and
// the two read different bytes of the same reply.
TEST(KindDependentCodes, OsdModeReadsByteZeroWhereOutputPathReadsByteOne) {
    LoopbackLan lan({testDevice(1, "Tx", 2), testDevice(0, "Rx", 3)});
    // Both devices get the same reply, so the result depends only on the byte each call reads: 3
    // from byte one, 2 from byte zero.
    lan.sim().setReplyPayload(0, 267, {0x02, 0x03});
    lan.sim().setReplyPayload(1, 267, {0x02, 0x03});
    int path = kIntSentinel;
    int osd = kIntSentinel;
    ASSERT_EQ(IptvTxGetOutputPath(lan.sim().device(0).ip.data(), &path), 0);
    ASSERT_EQ(IptvRxGetOsdMode(lan.sim().device(1).ip.data(), &osd), 0);
    EXPECT_EQ(path, 3);
    EXPECT_EQ(osd, 2);
}

// Each failed exchange waits out the whole receive phase, so one by IP and
// one by MAC stand for all.
TEST(SilentDevice, FailsAndWritesNothing) {
    LoopbackLan lan({testDevice(0, "Rx", 2)});
    // A Silent fault set on device 0 leaves every request to it unanswered.
    kweave::sim::Fault silent;
    silent.kind = kweave::sim::FaultKind::Silent;
    lan.sim().setFault(0, silent);
    const auto device = lan.sim().device(0);
    Outputs byIp;
    Outputs byMac;
    EXPECT_EQ(IptvRxGetIpAddressByIp(device.ip.data(), byIp.bytes), -1);
    // The by-MAC call goes to the broadcast address and names the device by its MAC.
    EXPECT_EQ(IptvRxGetGroupId(kBroadcast, &byMac.u16, device.mac.data()), -1);
    // Each Outputs is compared whole, so neither call may write any byte before failing.
    EXPECT_TRUE(byIp == Outputs{});
    EXPECT_TRUE(byMac == Outputs{});
}

}  // namespace
