// Request/response exchanges against simulated devices on loopback: what
// each kind of reply (or silence) makes of the result.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "loopback.h"
#include "socket.h"

namespace {

using kweave::sim::Fault;
using kweave::sim::FaultKind;
using kweave::test::DiagnosticCapture;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;

// The MAC exchanges are sent to the broadcast address; the device is picked by the MAC in the
// request payload.
constexpr uint8_t kBroadcast[4] = {255, 255, 255, 255};
// Replies are expected to carry this code plus one (54).
constexpr int kRequestCode = 53;
const Bytes kReplyPayload = {0x00, 0x2A, 0x17};

// The payload is copied into a vector so the outcome can still be checked after the reply's buffer
// has been released.
struct Outcome {
    int result = 0;
    CommandReply reply;
    Bytes payload;
};

// The request payload is always the device's 6-byte MAC; byMac selects a UDP broadcast through
// TxExchangeByMac, otherwise TxExchangeByIp is sent to the device's own address. The reply payload
// is copied before ReleaseReplyPayload.
Outcome runExchange(LoopbackLan& lan, bool byMac, int deviceIndex = 0) {
    const kweave::sim::SimDevice device = lan.sim().device(deviceIndex);
    Bytes payload(device.mac.begin(), device.mac.end());
    CommandRequest request;
    request.code = kRequestCode;
    request.payload = payload.data();
    request.payloadLength = static_cast<int32_t>(payload.size());
    Outcome out;
    out.result = byMac ? TxExchangeByMac(kBroadcast, &request, &out.reply, kRequestCode + 1, SocketUdp)
                       : TxExchangeByIp(device.ip.data(), &request, &out.reply, kRequestCode + 1);
    // A failed exchange leaves payload null (see NoReplyLeavesCodeFFFD), so nothing is copied
    // then.
    if (out.reply.payload != nullptr)
        out.payload.assign(out.reply.payload, out.reply.payload + out.reply.payloadLength);
    ReleaseReplyPayload(&out.reply);
    return out;
}

struct ExchangeCase {
    const char* name;
    bool byMac;
    Fault fault;
    int expectedResult;
    const char* logged;  // a line the outcome must log, or nullptr for none
};

// thenGood asks the simulator to follow the faulty reply with a good one after delayMs.
Fault fault(FaultKind kind, int delayMs = 0, bool thenGood = false) {
    Fault f;
    f.kind = kind;
    f.delayMs = delayMs;
    f.thenGoodReply = thenGood;
    return f;
}

class ExchangeOutcome : public testing::TestWithParam<ExchangeCase> {};

// A success must carry code 54, the configured payload and no "command result" line in the log; a
// failure must hand over no payload and a length of 0.
TEST_P(ExchangeOutcome, MatchesWhatArrived) {
    const ExchangeCase& c = GetParam();
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setReplyPayload(0, kRequestCode, kReplyPayload);
    lan.sim().setFault(0, c.fault);
    DiagnosticCapture log;
    const Outcome out = runExchange(lan, c.byMac);
    EXPECT_EQ(out.result, c.expectedResult);
    if (c.expectedResult == 0) {
        EXPECT_EQ(out.reply.code, kRequestCode + 1);
        EXPECT_EQ(out.payload, kReplyPayload);
        EXPECT_FALSE(log.contains("command result")) << log.text();
    } else {
        EXPECT_TRUE(out.payload.empty()) << "a failed exchange hands over no payload";
        EXPECT_EQ(out.reply.payloadLength, 0);
    }
    if (c.logged != nullptr) {
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
}

// A 1500 ms delay still succeeds but logs "Select timeout", so waiting goes on past one timed-out
// select, while a 3000 ms delay fails. A bad header checksum logs -3 yet the call returns -1.
INSTANTIATE_TEST_SUITE_P(
    Replies, ExchangeOutcome,
    testing::Values(
        ExchangeCase{"ByIpAtOnce", false, fault(FaultKind::None), 0, nullptr},
        ExchangeCase{"ByMacAtOnce", true, fault(FaultKind::None), 0, nullptr},
        ExchangeCase{"ByIpAfterOneAndAHalfSeconds", false, fault(FaultKind::Delay, 1500), 0, "Select timeout"},
        ExchangeCase{"ByMacAfterOneAndAHalfSeconds", true, fault(FaultKind::Delay, 1500), 0, "Select timeout"},
        ExchangeCase{"ByIpSilent", false, fault(FaultKind::Silent), -1, "command result: -1\n"},
        ExchangeCase{"ByMacSilent", true, fault(FaultKind::Silent), -1, "command result: -1\n"},
        ExchangeCase{"ByIpTooLate", false, fault(FaultKind::Delay, 3000), -1, "command result: -1\n"},
        ExchangeCase{"ByIpOtherCodeFirst", false, fault(FaultKind::OtherCodeFirst, 100), 0, nullptr},
        ExchangeCase{"ByMacOtherCodeFirst", true, fault(FaultKind::OtherCodeFirst, 100), 0, nullptr},
        // A damaged header ends the exchange; the good reply after it is not awaited.
        ExchangeCase{"ByIpHeaderChecksumThenGood", false, fault(FaultKind::BadHeaderChecksum, 100, true), -1,
                     "command result: -3\n"},
        ExchangeCase{"ByMacHeaderChecksumThenGood", true, fault(FaultKind::BadHeaderChecksum, 100, true), -1,
                     "command result: -3\n"},
        // A damaged payload is skipped and the repeated reply taken.
        ExchangeCase{"ByIpPayloadChecksumThenGood", false, fault(FaultKind::BadPayloadChecksum, 100, true), 0, nullptr},
        ExchangeCase{"ByMacPayloadChecksumThenGood", true, fault(FaultKind::BadPayloadChecksum, 100, true), 0, nullptr},
        ExchangeCase{"ByMacPayloadChecksumOnly", true, fault(FaultKind::BadPayloadChecksum), -1,
                     "command result: -1\n"},
        // Only the first frame of a datagram is examined.
        ExchangeCase{"ByMacTwoFramesInOneDatagram", true, fault(FaultKind::TwoFramesInOneDatagram), -1,
                     "command result: -1\n"},
        // By IP only the addressed device may answer; by MAC the sender is not examined.
        ExchangeCase{"ByIpFromOtherAddressOnly", false, fault(FaultKind::FromOtherAddress), -1, "command result: -1\n"},
        ExchangeCase{"ByIpFromOtherAddressThenFromDevice", false, fault(FaultKind::FromOtherAddress, 100, true), 0,
                     nullptr},
        ExchangeCase{"ByMacFromOtherAddress", true, fault(FaultKind::FromOtherAddress), 0, nullptr},
        ExchangeCase{"ByIpHalfAFrame", false, fault(FaultKind::HalfFrameThenSilence, 500), -1, "command result: -1\n"},
        ExchangeCase{"ByMacHalfAFrame", true, fault(FaultKind::HalfFrameThenSilence), -1, "command result: -1\n"}),
    [](const testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

// By MAC every device answers on the same socket and a reply names neither
// its device nor its request. An answer the previous exchange did not wait
// for (a damaged frame ended it) must not be taken for the next device's
// reply, whether it is queued before the next request goes out or arrives
// after it.
struct LeftoverCase {
    // Used as the generated test name.
    const char* name;
    Fault firstFault;   // the device whose exchange is ended early
    Fault secondFault;  // the device asked next
    int secondResult;
};

class LeftoverReply : public testing::TestWithParam<LeftoverCase> {};

// The first device's exchange must fail on its damaged header while its good reply arrives later
// (at once or after 300 ms). The second device must then get its own 0xB2 payload, or -1 when it
// is silent, never the first device's 0xA1.
TEST_P(LeftoverReply, IsNeverTakenForTheNextDevicesReply) {
    const LeftoverCase& c = GetParam();
    LoopbackLan lan({testDevice(1, "First", 2), testDevice(0, "Second", 3)});
    lan.sim().setReplyPayload(0, kRequestCode, {0x00, 0xA1});
    lan.sim().setReplyPayload(1, kRequestCode, {0x00, 0xB2});
    lan.sim().setFault(0, c.firstFault);
    lan.sim().setFault(1, c.secondFault);
    ASSERT_EQ(runExchange(lan, true, 0).result, -1);
    const Outcome second = runExchange(lan, true, 1);
    EXPECT_EQ(second.result, c.secondResult);
    EXPECT_EQ(second.payload, c.secondResult == 0 ? Bytes({0x00, 0xB2}) : Bytes{});
    // The link is in step again: each device answers its own request.
    lan.sim().clearFaults();
    // Once faults are cleared, each device must answer its own request again, so the leftover
    // reply was not left for a later exchange either.
    EXPECT_EQ(runExchange(lan, true, 0).payload, Bytes({0x00, 0xA1}));
    EXPECT_EQ(runExchange(lan, true, 1).payload, Bytes({0x00, 0xB2}));
}

// In NeverArriving thenGood is false, so no leftover exists and the case checks that the next
// exchange still works.
INSTANTIATE_TEST_SUITE_P(
    ByMac, LeftoverReply,
    testing::Values(LeftoverCase{"QueuedBeforeTheNextRequest", fault(FaultKind::BadHeaderChecksum, 0, true),
                                 fault(FaultKind::None), 0},
                    LeftoverCase{"ArrivingBeforeASlowDevicesReply", fault(FaultKind::BadHeaderChecksum, 300, true),
                                 fault(FaultKind::Delay, 600), 0},
                    LeftoverCase{"ArrivingWhenTheNextDeviceIsSilent", fault(FaultKind::BadHeaderChecksum, 300, true),
                                 fault(FaultKind::Silent), -1},
                    LeftoverCase{"NeverArriving", fault(FaultKind::BadHeaderChecksum), fault(FaultKind::None), 0}),
    [](const testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

// By IP a reply that comes after its exchange gave up waits on the listener
// until someone accepts it; the next exchange with that device must not take
// it for its own reply.
TEST(Exchange, ByIpLateReplyQueuedBeforeTheNextRequestIsNotRead) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setReplyPayload(0, kRequestCode, kReplyPayload);
    // times = 1 delays only the first reply; 2600 ms is past the point where the by-IP exchange
    // gives up (3000 ms fails in ExchangeOutcome).
    Fault late = fault(FaultKind::Delay, 2600);
    late.times = 1;
    lan.sim().setFault(0, late);
    const auto sentAt = std::chrono::steady_clock::now();
    ASSERT_EQ(runExchange(lan, false).result, -1);
    // Sleeping until 3000 ms after the send lets the late reply arrive and wait on the listener
    // before the next request goes out.
    std::this_thread::sleep_until(sentAt + std::chrono::milliseconds(3000));
    // With the device silent, the only reply on hand is the stale one, so a result of 0 would mean
    // it was taken.
    lan.sim().setFault(0, fault(FaultKind::Silent));
    EXPECT_EQ(runExchange(lan, false).result, -1);
    lan.sim().clearFaults();
    EXPECT_EQ(runExchange(lan, false).payload, kReplyPayload);
}

// Junk that reached the reply socket before the request went out (here a
// frame whose header checksum is wrong, which would end the exchange) is no
// reply to it.
TEST(Exchange, ByMacJunkQueuedBeforeTheRequestIsNotRead) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setReplyPayload(0, kRequestCode, kReplyPayload);
    {
        // The junk socket lives in a block so it is closed before the exchange starts.
        const kweave::platform::OpenedSocket junk = kweave::platform::openSocket(kweave::platform::SocketType::Udp,
                                                                                 kweave::platform::Blocking::Yes);
        ASSERT_FALSE(junk.error.failed()) << junk.error.text();
        const kweave::platform::Endpoint pc{{127, 0, 0, 1}, lan.settings().pcUdpPort};
        // Three copies of this frame are sent from loopback straight to the PC's UDP reply port
        // and are queued there before the request.
        const uint8_t damagedHeader[] = {0x74, 0x00, kRequestCode + 1, 0x00, 0x04, 0x00, 0x00, 0x2A, 0x17, 0x41};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(
                kweave::platform::sendDatagramTo(junk.socket.handle(), damagedHeader, sizeof damagedHeader, pc).bytes,
                static_cast<std::ptrdiff_t>(sizeof damagedHeader));
        }
    }
    DiagnosticCapture log;
    const Outcome out = runExchange(lan, true);
    // The captured log is printed when the result is not 0.
    EXPECT_EQ(out.result, 0) << log.text();
    EXPECT_EQ(out.payload, kReplyPayload);
}

// A silent device gives -1, sets the reply code to kReplyCodeNoReply and leaves the payload null.
TEST(Exchange, NoReplyLeavesCodeFFFD) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setFault(0, fault(FaultKind::Silent));
    const Outcome out = runExchange(lan, false);
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.reply.code, kReplyCodeNoReply);
    EXPECT_EQ(out.reply.payload, nullptr);
}

// A first payload byte of 0xFF is not treated as an error; matching the expected code alone gives
// 0.
TEST(Exchange, AnExpectedCodeIsSuccessWhateverThePayloadSays) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setReplyPayload(0, kRequestCode, {0xFF});
    const Outcome out = runExchange(lan, false);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.payload, Bytes{0xFF});
}

// The by-IP exchange goes over TCP and the by-MAC one over UDP, in that order; each request tells
// the device to answer at loopback on the PC port of its transport.
TEST(Exchange, TheDeviceIsToldWhereToReply) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    ASSERT_EQ(runExchange(lan, false).result, 0);
    ASSERT_EQ(runExchange(lan, true).result, 0);
    const auto requests = lan.sim().requests();
    const auto mac = lan.sim().device(0).mac;
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.replyAddress, (kweave::sim::Ipv4{127, 0, 0, 1}));
        EXPECT_EQ(r.replyPort, r.overTcp ? lan.settings().pcTcpPort : lan.settings().pcUdpPort);
        EXPECT_EQ(r.code, kRequestCode);
        EXPECT_TRUE(r.frameValid);
        EXPECT_EQ(r.payload, Bytes(mac.begin(), mac.end()));
    }
    EXPECT_TRUE(requests[0].overTcp);
    EXPECT_FALSE(requests[1].overTcp);
}

// Two threads run 15 exchanges each at the same time, one by IP to device A and one by MAC through
// RxExchangeByMac to device B; each checks the marker in its own reply.
TEST(Exchange, ConcurrentCallersNeverGetEachOthersReplies) {
    LoopbackLan lan({testDevice(1, "A", 2), testDevice(0, "B", 3)});
    lan.sim().setReplyPayload(0, kRequestCode, {0x00, 0xA0});
    lan.sim().setReplyPayload(1, kRequestCode, {0x00, 0xB0});
    std::atomic<int> mismatches{0};
    auto worker = [&](int index, bool byMac, uint8_t marker) {
        const kweave::sim::SimDevice device = lan.sim().device(index);
        Bytes payload(device.mac.begin(), device.mac.end());
        for (int i = 0; i < 15; ++i) {
            CommandRequest request;
            request.code = kRequestCode;
            request.payload = payload.data();
            request.payloadLength = 6;
            CommandReply reply;
            const int result = byMac ? RxExchangeByMac(kBroadcast, &request, &reply, kRequestCode + 1, SocketUdp)
                                     : TxExchangeByIp(device.ip.data(), &request, &reply, kRequestCode + 1);
            // The length check comes first, so payload[1] is read only when the reply holds two
            // bytes.
            if (result != 0 || reply.payloadLength != 2 || reply.payload[1] != marker) ++mismatches;
            ReleaseReplyPayload(&reply);
        }
    };
    std::thread a(worker, 0, false, 0xA0);
    std::thread b(worker, 1, true, 0xB0);
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
