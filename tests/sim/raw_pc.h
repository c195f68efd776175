// A stand-in PC made of plain sockets on 127.0.0.1: it sends commands with
// the command header to the simulator and collects what comes back. Frames
// are encoded here by hand, not with the frame library the simulator uses,
// so a mistake there cannot cancel itself out in these tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulator.h"
#include "socket.h"

namespace kweave::sim::test {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

constexpr Ipv4 kPcIp{127, 0, 0, 1};

Bytes frameBytes(int code, const Bytes& payload);
Bytes commandBytes(Ipv4 replyIp, uint16_t replyPort, int code, const Bytes& payload);
Bytes concat(Bytes a, const Bytes& b);
// Readable failure messages: "74 00 FF ..." and "127.0.0.2".
std::string hex(const Bytes& bytes);
std::string dotted(const Ipv4& ip);

// A port that was free a moment ago, for TCP on every address or UDP.
uint16_t freeTcpPort();
uint16_t freeUdpPort();

struct Arrival {
    Bytes bytes;
    Ipv4 from{};
    milliseconds after{0};     // since the PC was last told to start its clock
    milliseconds closedAt{0};  // TCP: when the device closed the connection, same clock
};

class RawPc {
public:
    RawPc();
    ~RawPc();
    RawPc(const RawPc&) = delete;
    RawPc& operator=(const RawPc&) = delete;

    uint16_t udpPort() const { return udpPort_; }
    uint16_t tcpPort() const { return tcpPort_; }

    // A command over UDP whose header asks for the reply on our UDP port.
    void sendUdp(Ipv4 to, uint16_t port, int code, const Bytes& payload);
    void sendRawUdp(Ipv4 to, uint16_t port, const Bytes& bytes);
    // A command over a TCP connection, closed after sending; the header asks
    // for the reply on our TCP listener. False when nobody accepted it.
    bool sendTcp(Ipv4 to, uint16_t port, int code, const Bytes& payload);
    // The same, written `piece` bytes at a time with `pause` between them,
    // as a slow link or a busy PC delivers a large frame.
    bool sendTcpInPieces(Ipv4 to, uint16_t port, int code, const Bytes& payload, std::size_t piece, milliseconds pause);

    // Datagrams until `quiet` passes without one (or `stopAfter` arrived).
    std::vector<Arrival> datagrams(milliseconds quiet, std::size_t stopAfter = SIZE_MAX);
    // Reply connections, each read to its end, until `quiet` passes without
    // a new one (or `stopAfter` arrived).
    std::vector<Arrival> connections(milliseconds quiet, std::size_t stopAfter = SIZE_MAX);

    void restartClock();

private:
    platform::Socket udp_;
    platform::Socket tcp_;
    uint16_t udpPort_ = 0;
    uint16_t tcpPort_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// Whether a TCP connection to ip:port is accepted (the device listens there).
bool tcpReachable(Ipv4 ip, uint16_t port);

}  // namespace kweave::sim::test
