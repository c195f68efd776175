// The transport on its own: the command header, unreachable devices, split
// replies, stray commands on the reply port, and restarting.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "diagnostics.h"
#include "loopback.h"
#include "transport_config.h"

namespace {

using kweave::test::DiagnosticCapture;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;

sockaddr_in loopbackAddress(uint8_t last, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7F000000u | last);
    address.sin_port = htons(port);
    return address;
}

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
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = loopbackAddress(1, port);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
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
    const Bytes commandFrame = frame(80, {1, 2, 3, 4, 5, 6, 0, 3});
    command.insert(command.end(), commandFrame.begin(), commandFrame.end());
    const Bytes reply = frame(81, {0});
    sendDatagram(lan.settings().pcUdpPort, command);
    sendDatagram(lan.settings().pcUdpPort, reply);
    uint8_t buffer[kReadBufferSize];
    const int n = DataRead(SocketUdp, buffer, kReadBufferSize);
    EXPECT_EQ(Bytes(buffer, buffer + std::max(n, 0)), reply);
}

// A device that writes its reply in pieces: the frame must still arrive whole.
TEST(Transport, ATcpReplyInSeveralSegmentsIsReadWhole) {
    LoopbackLan lan({});
    const uint16_t devicePort = lan.settings().deviceTcpPort;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in self = loopbackAddress(9, devicePort);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&self), sizeof self), 0);
    listen(listener, 1);
    Bytes reply = frame(14, Bytes(300, 0x55));
    std::thread device([&] {
        const int request = accept(listener, nullptr, nullptr);
        uint8_t header[64];
        recv(request, header, sizeof header, 0);
        close(request);
        const int back = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in from = loopbackAddress(9, 0);
        bind(back, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        const sockaddr_in pc = loopbackAddress(1, static_cast<uint16_t>((header[12] << 8) | header[13]));
        connect(back, reinterpret_cast<const sockaddr*>(&pc), sizeof pc);
        for (size_t offset = 0; offset < reply.size(); offset += 100) {
            send(back, reply.data() + offset, std::min<size_t>(100, reply.size() - offset), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(back);
    });
    const uint8_t address[4] = {127, 0, 0, 9};
    const CommandRequest request = linkStatusRequest();
    CommandReply result;
    EXPECT_EQ(TxExchangeByIp(address, &request, &result, 14), 0);
    EXPECT_EQ(result.payloadLength, 300);
    ReleaseReplyPayload(&result);
    device.join();
    close(listener);
}

TEST(Transport, RestartsOnTheSamePortsAndAnnouncesTheOverrideAddress) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    const uint8_t address[4] = {127, 0, 0, 2};
    const CommandRequest request = linkStatusRequest();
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

TEST(Transport, ASecondCopyCannotTakeTheReplyPorts) {
    LoopbackLan lan({});
    const int tcp = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(tcp, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any = loopbackAddress(0, lan.settings().pcTcpPort);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    EXPECT_NE(bind(tcp, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    close(tcp);
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    any.sin_port = htons(lan.settings().pcUdpPort);
    EXPECT_NE(bind(udp, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    close(udp);
}

TEST(Transport, AfterDeinitNothingIsReceived) {
    LoopbackLan lan({testDevice(0, "Rx", 2)});
    IptvNetDeinit();
    DiagnosticCapture log;
    uint8_t buffer[kReadBufferSize];
    EXPECT_EQ(DataRead(SocketUdp, buffer, kReadBufferSize), 0);
    EXPECT_TRUE(log.contains("Select timeout\n"));
}

}  // namespace
