// Exchanges running side by side: by IP each device has its own turn and its
// own reply connections, so a slow device holds up no other; two exchanges
// with one device, and by-MAC exchanges with scans, still go one at a time.
// The devices here hold their replies until the test lets them go, and the
// tests look at the order of what happened, never at how long it took.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "link_context.h"
#include "loopback.h"
#include "scripted_device.h"
#include "socket_poll.h"

namespace {

using kweave::test::EventLog;
using kweave::test::LoopbackLan;
using kweave::test::ScriptedDevice;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;

constexpr int kReadCode = 53;
constexpr int kOtherReadCode = 55;

struct Outcome {
    int result = -1;
    Bytes payload;
};

constexpr uint8_t kNoValue = 0;

CommandRequest readRequest(int code) {
    CommandRequest request;
    request.code = code;
    request.payload = &kNoValue;
    request.payloadLength = 1;
    return request;
}

Outcome exchangeByIp(const kweave::Ipv4& address, int code) {
    const CommandRequest request = readRequest(code);
    CommandReply reply;
    Outcome out;
    out.result = TxExchangeByIp(address.data(), &request, &reply, code + 1);
    if (out.result == 0) out.payload.assign(reply.payload, reply.payload + reply.payloadLength);
    ReleaseReplyPayload(&reply);
    return out;
}

// On the default link, which one test opens a second link beside.
std::future<Outcome> exchangeInBackground(const kweave::Ipv4& address, int code) {
    return std::async(std::launch::async, [address, code] {
        const kweave::LinkContextScope use(&kweave::defaultLinkContext());
        return exchangeByIp(address, code);
    });
}

class ConcurrentExchange : public testing::Test {
protected:
    ConcurrentExchange()
        : lan_({testDevice(1, "Sim Tx", 2)}),
          slow_("slow", {127, 0, 0, 20}, lan_.settings().deviceTcpPort, log_),
          quick_("quick", {127, 0, 0, 21}, lan_.settings().deviceTcpPort, log_) {
        kweave::setDiagnosticsOff();
        slow_.setReply(kReadCode, {0x00, 0x51});
        slow_.setReply(kOtherReadCode, {0x00, 0x55});
        quick_.setReply(kReadCode, {0x00, 0x71});
    }

    LoopbackLan lan_;
    EventLog log_;
    ScriptedDevice slow_;
    ScriptedDevice quick_;
};

// The slow device answers only once the quick one's exchange is over: run one
// after the other, the slow exchange would time out first.
TEST_F(ConcurrentExchange, ADeviceThatAnswersLateDelaysNoOtherDevice) {
    slow_.holdReplies();
    auto slow = exchangeInBackground(slow_.ip(), kReadCode);
    ASSERT_TRUE(log_.waitFor("slow request 53"));

    const Outcome quick = exchangeByIp(quick_.ip(), kReadCode);
    log_.add("quick exchange over");
    slow_.release();

    EXPECT_EQ(quick.result, 0);
    EXPECT_EQ(quick.payload, Bytes({0x00, 0x71}));
    const Outcome slowOutcome = slow.get();
    EXPECT_EQ(slowOutcome.result, 0);
    EXPECT_EQ(slowOutcome.payload, Bytes({0x00, 0x51}));
    EXPECT_LT(log_.indexOf("quick exchange over"), log_.indexOf("slow reply 54"));
}

// The second request goes out only once the first has its reply, and each
// exchange takes its own reply.
TEST_F(ConcurrentExchange, ASecondExchangeWithTheSameDeviceWaitsForTheFirst) {
    slow_.holdReplies();
    auto first = exchangeInBackground(slow_.ip(), kReadCode);
    ASSERT_TRUE(log_.waitFor("slow request 53"));
    auto second = exchangeInBackground(slow_.ip(), kOtherReadCode);
    // Time for a second request to arrive if it were not held back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    slow_.release();
    ASSERT_TRUE(log_.waitFor("slow request 55"));
    slow_.release();

    const Outcome firstOutcome = first.get();
    const Outcome secondOutcome = second.get();
    EXPECT_EQ(firstOutcome.payload, Bytes({0x00, 0x51}));
    EXPECT_EQ(secondOutcome.payload, Bytes({0x00, 0x55}));
    EXPECT_EQ(log_.events(),
              (std::vector<std::string>{"slow request 53", "slow reply 54", "slow request 55", "slow reply 56"}));
}

// A well-formed reply with the awaited code, but from an address nobody
// waits for: the link closes it unread, and both waiting exchanges still get
// their own device's reply.
TEST_F(ConcurrentExchange, AReplyFromAnUnwaitedAddressIsClosedAndSatisfiesNoOne) {
    slow_.holdReplies();
    quick_.holdReplies();
    auto slow = exchangeInBackground(slow_.ip(), kReadCode);
    auto quick = exchangeInBackground(quick_.ip(), kReadCode);
    ASSERT_TRUE(log_.waitFor("slow request 53"));
    ASSERT_TRUE(log_.waitFor("quick request 53"));

    namespace platform = kweave::platform;
    const platform::Socket stranger = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes).socket;
    ASSERT_FALSE(platform::bindSocket(stranger.handle(), {{127, 0, 0, 250}, 0}).failed());
    ASSERT_FALSE(platform::connectTo(stranger.handle(), {{127, 0, 0, 1}, lan_.settings().pcTcpPort}).failed());
    const uint8_t strangersReply[] = {0x74, 0x00, kReadCode + 1, 0x00, 0x03, 0x00 + kReadCode + 1 + 3,
                                      0x00, 0x99, 0x99};
    const platform::ByteRange whole{strangersReply, sizeof strangersReply};
    ASSERT_EQ(platform::sendGathered(stranger.handle(), {&whole, 1}).bytes,
              static_cast<std::ptrdiff_t>(sizeof strangersReply));
    // Closed by the link: the end of the stream, or a reset.
    ASSERT_EQ(platform::waitReadable(stranger.handle(), std::chrono::steady_clock::now() + std::chrono::seconds(10)), 1)
        << "the link kept the stranger's connection open";
    uint8_t scratch[16];
    const platform::IoResult got = platform::receive(stranger.handle(), scratch, sizeof scratch,
                                                     platform::Blocking::No);
    EXPECT_TRUE(got.ok() ? got.bytes == 0 : got.error.kind != platform::NetErrorKind::WouldBlock)
        << "the link kept the stranger's connection open";

    slow_.release();
    quick_.release();
    EXPECT_EQ(slow.get().payload, Bytes({0x00, 0x51}));
    EXPECT_EQ(quick.get().payload, Bytes({0x00, 0x71}));
}

// By-MAC and discovery replies name no request: a by-MAC exchange asked for
// in the middle of a scan goes out only once the scan's last round is over.
TEST_F(ConcurrentExchange, AByMacExchangeNeverOverlapsAScan) {
    auto scan = std::async(std::launch::async, [] { return IptvScanDevices(2, 2000); });
    while (lan_.sim().requestCount(kDiscoveryRequestCode) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const kweave::sim::SimDevice device = lan_.sim().device(0);
    uint16_t group = 0;
    EXPECT_EQ(IptvTxGetGroupId(lan_.settings().broadcast.data(), &group, device.mac.data()), 0);
    EXPECT_EQ(group, device.groupId);
    EXPECT_EQ(scan.get(), 0);

    const auto requests = lan_.sim().requests();
    int lastDiscovery = -1;
    int byMac = -1;
    for (int i = 0; i < static_cast<int>(requests.size()); ++i) {
        if (requests[i].code == kDiscoveryRequestCode) lastDiscovery = i;
        if (!requests[i].overTcp && requests[i].code != kDiscoveryRequestCode) byMac = i;
    }
    EXPECT_EQ(lan_.sim().requestCount(kDiscoveryRequestCode), 3);
    EXPECT_GT(byMac, lastDiscovery);
    EXPECT_EQ(kweave::test::copyDeviceTable(DeviceKindTx).size(), 1u);
}

// A second link, on its own reply ports, talks to the same device while the
// default one does: nothing of one is shared with the other.
TEST_F(ConcurrentExchange, ASecondLinkWorksBesideTheDefaultOne) {
    kweave::LinkContext second;
    second.settings = lan_.settings();
    second.settings.pcTcpPort = second.settings.pcUdpPort = kweave::sim::freePortPair();
    second.reassemblyTimeoutMs = 2000;
    ASSERT_EQ(kweave::startLink(second, nullptr), 0);

    const kweave::sim::SimDevice device = lan_.sim().device(0);
    lan_.sim().setReplyPayload(0, kReadCode, {0x00, 0x2A});
    const CommandRequest request = readRequest(kReadCode);
    CommandReply reply;
    auto onDefault = exchangeInBackground(device.ip, kReadCode);
    ASSERT_EQ(
        kweave::exchangeOn(second, device.ip.data(), SocketTcp, &request, &reply, kReadCode + 1, device.ip.data()), 0);
    EXPECT_EQ(Bytes(reply.payload, reply.payload + reply.payloadLength), Bytes({0x00, 0x2A}));
    ReleaseReplyPayload(&reply);
    EXPECT_EQ(onDefault.get().payload, Bytes({0x00, 0x2A}));

    bool toSecond = false;
    bool toDefault = false;
    for (const auto& r : lan_.sim().requests()) {
        toSecond = toSecond || r.replyPort == second.settings.pcTcpPort;
        toDefault = toDefault || r.replyPort == lan_.settings().pcTcpPort;
    }
    EXPECT_TRUE(toSecond);
    EXPECT_TRUE(toDefault);
}

}  // namespace
