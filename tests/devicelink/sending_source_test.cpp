// Which of the PC's addresses discovery and the by-MAC commands leave from.
// Loopback stands in for a PC with several adapters: every 127.x.y.z is an
// address of this host, and the simulator records where each datagram came
// from. Left to the routing, a datagram to the devices' 127.0.0.1 leaves
// from 127.0.0.1 whatever the link chose, as on a PC whose broadcasts go out
// of the adapter the routing picks instead of the one the devices are on.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "device_replies.h"
#include "devicelink.h"
#include "frame_codec.h"
#include "loopback.h"
#include "socket.h"
#include "peer_socket_calls.h"
#include "socket_poll.h"
#include "transport_config.h"
#include "wine_skip.h"

namespace {

using kweave::Ipv4;
namespace sim = kweave::sim;

constexpr int kDiscoveryCode = 254;
constexpr int kRxGroupCode = 80;  // the by-MAC group set of a receiver

std::string text(const Ipv4& ip) { return kweave::formatIpv4(ip.data()); }

namespace platform = kweave::platform;

// Whether one datagram from a socket bound to `from`, sent to `to`, reaches a
// socket on every address of this host, and from which address it came.
// Some systems (Wine) send loopback datagrams from 127.0.0.1 whatever the
// socket is bound to, or do not carry broadcasts on loopback: the cases
// that stand on it are skipped there, saying why.
std::optional<Ipv4> loopbackDatagramSource(const Ipv4& from, const Ipv4& to) {
    const platform::OpenedSocket receiver = platform::openSocket(platform::SocketType::Udp, platform::Blocking::Yes);
    const platform::OpenedSocket sender = platform::openSocket(platform::SocketType::Udp, platform::Blocking::Yes);
    if (receiver.error.failed() || sender.error.failed()) return std::nullopt;
    if (platform::bindSocket(receiver.socket.handle(), {Ipv4{}, 0}).failed()) return std::nullopt;
    if (platform::bindSocket(sender.socket.handle(), {from, 0}).failed()) return std::nullopt;
    platform::enableBroadcast(sender.socket.handle());
    const uint16_t port = platform::localEndpoint(receiver.socket.handle()).port;
    const uint8_t probe = 1;
    platform::sendDatagramTo(sender.socket.handle(), &probe, 1, {to, port});
    if (platform::waitReadable(receiver.socket.handle(), std::chrono::steady_clock::now() + std::chrono::seconds(1)) <=
        0)
        return std::nullopt;
    uint8_t got = 0;
    const platform::ReceivedDatagram datagram = platform::receiveFrom(receiver.socket.handle(), &got, 1,
                                                                      platform::Blocking::No);
    if (!datagram.result.ok()) return std::nullopt;
    return datagram.from.address;
}

struct SourceCase {
    const char* what;
    std::optional<Ipv4> overrideIp;  // announced by the settings
    std::optional<Ipv4> givenIp;     // the window's adapter choice
    bool bindToOverride;             // --interface: every socket on that address
    Ipv4 source;                     // where the datagrams must come from
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.what; }

class SendingSource : public testing::TestWithParam<SourceCase> {};

TEST_P(SendingSource, DiscoveryAndByMacCommandsLeaveFromTheChosenAddress) {
    const SourceCase& c = GetParam();
    if (loopbackDatagramSource(c.source, Ipv4{127, 0, 0, 1}) != c.source)
        GTEST_SKIP() << "this system does not send a loopback datagram from the address its socket is bound to";
    const std::vector<sim::SimDevice> devices = sim::makeFleet(2, 1, 7);
    kweave::test::LoopbackLan link(devices, {[&](kweave::NetworkSettings& settings) {
                                                 settings.localIp = c.overrideIp;
                                                 if (c.bindToOverride) settings.bindAddress = c.overrideIp;
                                             },
                                             c.givenIp});

    EXPECT_EQ(kweave::sendingSource(), c.source);
    EXPECT_EQ(kweave::sendingSourceProblem(), "");
    IptvScanDevices(2, 0);
    EXPECT_EQ(kweave::test::copyDeviceTable(DeviceKindTx).size(), 2u);
    EXPECT_EQ(kweave::test::copyDeviceTable(DeviceKindRx).size(), 1u) << "the answers did not come back";
    EXPECT_EQ(IptvRxSetGroupId(kweave::kLimitedBroadcast.data(), 33, devices[2].mac.data()), 0);
    EXPECT_EQ(link.sim().device(2).groupId, 33);

    const std::vector<sim::RecordedRequest> requests = link.sim().requests();
    ASSERT_EQ(link.sim().requestCount(kDiscoveryCode), 1);
    ASSERT_EQ(link.sim().requestCount(kRxGroupCode), 1);
    for (const sim::RecordedRequest& request : requests) {
        ASSERT_FALSE(request.overTcp);
        EXPECT_EQ(text(request.sourceAddress), text(c.source)) << "code " << request.code;
        // The announced address, which the devices answer to, is the one
        // they were sent from.
        EXPECT_EQ(text(request.replyAddress), text(c.source)) << "code " << request.code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SendingSource,
    testing::Values(SourceCase{"OverrideAddress", Ipv4{127, 0, 0, 9}, std::nullopt, false, Ipv4{127, 0, 0, 9}},
                    SourceCase{"AdapterChoice", std::nullopt, Ipv4{127, 0, 0, 7}, false, Ipv4{127, 0, 0, 7}},
                    SourceCase{"OverrideWinsOverAdapterChoice", Ipv4{127, 0, 0, 9}, Ipv4{127, 0, 0, 7}, false,
                               Ipv4{127, 0, 0, 9}},
                    SourceCase{"BoundToOneAdapter", Ipv4{127, 0, 0, 5}, std::nullopt, true, Ipv4{127, 0, 0, 5}}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.what); });

struct ProblemCase {
    const char* what;
    Ipv4 givenIp;
    const char* problem;
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.what; }

class SendingSourceMissing : public testing::TestWithParam<ProblemCase> {};

// An address no adapter has (198.51.100.0/24 is documentation space): the
// datagram sockets cannot be bound to it, so nothing leaves at all, and
// the link says why instead of scanning nothing.
TEST_P(SendingSourceMissing, IsReportedAndNothingLeavesFromAnotherAddress) {
    const ProblemCase& c = GetParam();
    if (c.givenIp != Ipv4{}) {
        KWEAVE_SKIP_UNDER_WINE("a socket may bind an address no adapter has, so a missing adapter goes unseen");
    }
    kweave::test::DiagnosticCapture quiet;
    kweave::test::LoopbackLan link(sim::makeFleet(1, 1, 8),
                                   {[](kweave::NetworkSettings& settings) { settings.localIp.reset(); }, c.givenIp});
    EXPECT_EQ(kweave::sendingSourceProblem(), c.problem);
    if (kweave::sendingSource()) {
        IptvScanDevices(2, 0);
        EXPECT_TRUE(link.sim().requests().empty()) << "a scan left from an address other than the chosen one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, SendingSourceMissing,
    testing::Values(ProblemCase{"AdapterGone", Ipv4{198, 51, 100, 23},
                                "no network adapter that is up has the address 198.51.100.23 (was it unplugged, or "
                                "did it lose its address?)"},
                    ProblemCase{"NoAddress", Ipv4{}, "no network adapter with an IPv4 address is up"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.what); });

// Only the sending sockets take the chosen address; the receiving ones stay
// on every address. A socket bound to one address does not get datagrams
// sent to a broadcast address, and a device that answers by broadcast (one
// whose own address is on another subnet than the PC, say) must still be
// heard.
TEST(SendingSourceOnly, AnAnswerSentAsABroadcastIsStillHeard) {
    if (!loopbackDatagramSource(Ipv4{127, 0, 0, 3}, Ipv4{127, 255, 255, 255}))
        GTEST_SKIP() << "this system does not carry broadcasts on loopback";
    kweave::test::DiagnosticCapture quiet;
    uint16_t pcUdpPort = 0;
    kweave::test::LoopbackLan link({}, {[&](kweave::NetworkSettings& settings) {
                                       settings.localIp = Ipv4{127, 0, 0, 9};
                                       pcUdpPort = settings.pcUdpPort;
                                   }});
    const sim::SimDevice device = kweave::test::testDevice(0, "Answers by broadcast", 3);
    std::thread answer([&] {
        for (int i = 0; i < 200 && link.sim().requestCount(kDiscoveryCode) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const kweave::platform::OpenedSocket opened = kweave::platform::openSocket(kweave::platform::SocketType::Udp,
                                                                                   kweave::platform::Blocking::Yes);
        kweave::platform::enableBroadcast(opened.socket.handle());
        kweave::platform::bindSocket(opened.socket.handle(), {device.ip, 0});
        const std::vector<uint8_t> reply = sim::encodeFrame(kDiscoveryCode + 1, sim::discoveryRecord(device));
        kweave::platform::sendDatagramTo(opened.socket.handle(), reply.data(), reply.size(),
                                         {{127, 255, 255, 255}, pcUdpPort});
    });
    IptvScanDevices(0, 1000);
    answer.join();
    ASSERT_GE(link.sim().requestCount(kDiscoveryCode), 1);
    const std::vector<DeviceEntry> rx = kweave::test::copyDeviceTable(DeviceKindRx);
    ASSERT_EQ(rx.size(), 1u) << "the answer sent to the broadcast address was not received";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rx[0].mac), 6),
              std::string(reinterpret_cast<const char*>(device.mac.data()), 6));
}

}  // namespace
