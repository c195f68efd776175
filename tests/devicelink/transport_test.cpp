// The transport on its own: the command header, unreachable devices, split
// replies, stray commands on the reply port, and restarting.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "diagnostics.h"
#include "loopback.h"
#include "socket.h"
#include "transport_config.h"

namespace {

using kweave::test::DiagnosticCapture;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;
namespace platform = kweave::platform;

platform::Endpoint loopbackAddress(uint8_t last, uint16_t port) { return {{127, 0, 0, last}, port}; }

platform::Socket openBlocking(platform::SocketType type) {
    return platform::openSocket(type, platform::Blocking::Yes).socket;
}

// Encodes with the link's own BuildCommandFrame and copies the bytes out before freeing, so tests
// compare against exactly what the link would build.
Bytes frame(int code, const Bytes& payload) {
    CommandRequest request;
    request.code = code;
    request.payload = payload.data();
    request.payloadLength = static_cast<int32_t>(payload.size());
    EncodedFrame encoded;
    BuildCommandFrame(&request, &encoded);
    Bytes bytes(encoded.bytes, encoded.bytes + encoded.length);
    FreeEncodedFrame(&encoded);
    return bytes;
}

// Code 13 with its one zero byte: the smallest command a device answers.
CommandRequest linkStatusRequest() {
    static const uint8_t payload[1] = {0};
    CommandRequest request;
    request.code = 13;
    request.payload = payload;
    request.payloadLength = 1;
    return request;
}

void sendDatagram(uint16_t port, const Bytes& bytes) {
    const platform::Socket udp = openBlocking(platform::SocketType::Udp);
    platform::sendDatagramTo(udp.handle(), bytes.data(), bytes.size(), loopbackAddress(1, port));
}

TEST(Transport, ATcpCommandToNobodyIsReportedAndTheExchangeFails) {
    LoopbackLan lan({});
    DiagnosticCapture log;
    const uint8_t nobody[4] = {127, 0, 0, 77};
    const CommandRequest request = linkStatusRequest();
    CommandReply reply;
    EXPECT_EQ(RxExchangeByIp(nobody, &request, &reply, 14), -1);
    EXPECT_TRUE(log.contains("Send failed\n") || log.contains("connect error\n")) << log.text();
    EXPECT_TRUE(log.contains("command result: -1\n"));
}

TEST(Transport, CommandsOnTheReplyPortAreNotTakenForReplies) {
    LoopbackLan lan({});
    // A command of another PC (or our own broadcast heard back); its address
    // bytes contain 0x74, which the parser would take for a start byte.
    Bytes command = {'I', 'P', 'T', 'V', '_', 'C', 'M', 'D', 198, 18, 116, 9, 0x23, 0x2A};
    // The stray command is a header plus a full frame, sent before a genuine reply. DataRead must
    // skip it and return only the reply's bytes.
    const Bytes commandFrame = frame(80, {1, 2, 3, 4, 5, 6, 0, 3});
    command.insert(command.end(), commandFrame.begin(), commandFrame.end());
    const Bytes reply = frame(81, {0});
    sendDatagram(lan.settings().pcUdpPort, command);
    sendDatagram(lan.settings().pcUdpPort, reply);
    uint8_t buffer[kReadBufferSize];
    const int n = DataRead(SocketUdp, buffer, kReadBufferSize);
    // A negative n becomes an empty range, which then fails the comparison.
    EXPECT_EQ(Bytes(buffer, buffer + std::max(n, 0)), reply);
}

// A device that writes its reply in pieces: the frame must still arrive whole.
TEST(Transport, ATcpReplyInSeveralSegmentsIsReadWhole) {
    LoopbackLan lan({});
    const uint16_t devicePort = lan.settings().deviceTcpPort;
    const platform::Socket listener = openBlocking(platform::SocketType::Tcp);
    ASSERT_FALSE(platform::bindSocket(listener.handle(), loopbackAddress(9, devicePort), platform::PortUse::Restartable)
                     .failed());
    ASSERT_FALSE(platform::listenOn(listener.handle(), 1).failed());
    Bytes reply = frame(14, Bytes(300, 0x55));
    std::thread device([&] {
        uint8_t header[64] = {};
        {
            // The inner scope closes the command connection before replying, as the link writes
            // its command and closes.
            const platform::AcceptedConnection request = platform::acceptConnection(listener.handle(),
                                                                                    platform::Blocking::Yes);
            platform::receive(request.socket.handle(), header, sizeof header, platform::Blocking::Yes);
        }
        const platform::Socket back = openBlocking(platform::SocketType::Tcp);
        platform::bindSocket(back.handle(), loopbackAddress(9, 0));
        // The reply port is taken big-endian from header bytes 12 and 13.
        platform::connectTo(back.handle(), loopbackAddress(1, static_cast<uint16_t>((header[12] << 8) | header[13])));
        // 300 bytes in pieces of 100 with 60 ms between them gives three separate writes. The link
        // must keep reading until it has the whole frame.
        for (size_t offset = 0; offset < reply.size(); offset += 100) {
            const platform::ByteRange piece{reply.data() + offset, std::min<size_t>(100, reply.size() - offset)};
            platform::sendGathered(back.handle(), {&piece, 1});
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        // The connection stays open after the last piece, so the exchange has to finish on the
        // frame's length, not on the peer closing.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    const uint8_t address[4] = {127, 0, 0, 9};
    const CommandRequest request = linkStatusRequest();
    CommandReply result;
    EXPECT_EQ(TxExchangeByIp(address, &request, &result, 14), 0);
    // 300 bytes of payload confirm the three pieces were joined into one frame.
    EXPECT_EQ(result.payloadLength, 300);
    ReleaseReplyPayload(&result);
    device.join();
}

TEST(Transport, RestartsOnTheSamePortsAndAnnouncesTheOverrideAddress) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    const uint8_t address[4] = {127, 0, 0, 2};
    const CommandRequest request = linkStatusRequest();
    // Each round runs an exchange, then deinit and reinit. Three rounds show the same ports are
    // taken again every time, and the link is left initialised for the fixture.
    for (int run = 0; run < 3; ++run) {
        CommandReply reply;
        ASSERT_EQ(TxExchangeByIp(address, &request, &reply, 14), 0) << "run " << run;
        ReleaseReplyPayload(&reply);
        IptvNetDeinit();
        DiagnosticCapture log;
        const uint8_t adapter[4] = {192, 0, 2, 1};  // the override wins over the adapter's address
        ASSERT_EQ(IptvNetInitWithIp(adapter), 0) << log.text();
        EXPECT_TRUE(log.contains("pTargetIp IP:127.0.0.1 \n")) << log.text();
        uint8_t local[4];
        IptvGetLocalIp(local);
        EXPECT_EQ(Bytes(local, local + 4), (Bytes{127, 0, 0, 1}));
    }
}

// While the link holds its reply ports, binding them again on every address must fail, even with
// restart-style port use.
TEST(Transport, ASecondCopyCannotTakeTheReplyPorts) {
    LoopbackLan lan({});
    // As a second copy would try, with the sharing a restart asks for.
    const platform::Socket tcp = openBlocking(platform::SocketType::Tcp);
    EXPECT_TRUE(
        platform::bindSocket(tcp.handle(), {{0, 0, 0, 0}, lan.settings().pcTcpPort}, platform::PortUse::Restartable)
            .failed());
    const platform::Socket udp = openBlocking(platform::SocketType::Udp);
    EXPECT_TRUE(
        platform::bindSocket(udp.handle(), {{0, 0, 0, 0}, lan.settings().pcUdpPort}, platform::PortUse::Restartable)
            .failed());
}

// After deinit, a read returns 0 and logs a select timeout instead of delivering anything.
TEST(Transport, AfterDeinitNothingIsReceived) {
    LoopbackLan lan({testDevice(0, "Rx", 2)});
    IptvNetDeinit();
    DiagnosticCapture log;
    uint8_t buffer[kReadBufferSize];
    EXPECT_EQ(DataRead(SocketUdp, buffer, kReadBufferSize), 0);
    EXPECT_TRUE(log.contains("Select timeout\n"));
}

}  // namespace
