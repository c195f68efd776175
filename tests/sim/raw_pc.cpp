/*
 * Builds the bytes a PC sends and talks to the simulator through loopback sockets. The helpers
 * above RawPc open blocking sockets and bind them on kPcIp, throwing std::runtime_error if opening
 * or binding fails. commandBytes wraps frameBytes in the command header that names where replies
 * go. RawPc binds one UDP socket and one TCP listener on OS-chosen ports when it is built. Each
 * send leaves from a new socket, but its header points replies at those two ports, where datagrams
 * and connections collect them and time-stamp them against the clock that restartClock resets.
 */
#include "raw_pc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "peer_socket_calls.h"
#include "socket_poll.h"

namespace kweave::sim::test {
namespace {

using Clock = std::chrono::steady_clock;

platform::Endpoint endpoint(Ipv4 ip, uint16_t port) { return {ip, port}; }

platform::Socket openSocket(platform::SocketType type) {
    platform::OpenedSocket opened = platform::openSocket(type, platform::Blocking::Yes);
    if (opened.error.failed()) throw std::runtime_error("cannot open a test socket: " + opened.error.text());
    return std::move(opened.socket);
}

// Adds modulo 256, so 0xF0 + 0x20 gives 0x10; an empty range sums to 0.
uint8_t sum8(const uint8_t* bytes, std::size_t count) {
    uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

platform::Socket boundSocket(platform::SocketType type, uint16_t port) {
    platform::Socket socket = openSocket(type);
    const platform::NetError error = platform::bindSocket(socket.handle(), endpoint(kPcIp, port));
    if (error.failed()) throw std::runtime_error("cannot bind a test socket: " + error.text());
    return socket;
}

uint16_t localPort(const platform::Socket& socket) { return platform::localEndpoint(socket.handle()).port; }

bool readable(const platform::Socket& socket, milliseconds wait) {
    return platform::waitReadable(socket.handle(), Clock::now() + wait) == 1;
}

// Binding to port 0 lets the OS pick a port; the socket closes when this returns, so the port is
// only known to have been free.
uint16_t freePort(platform::SocketType type, Ipv4 ip) {
    const platform::Socket socket = openSocket(type);
    platform::bindSocket(socket.handle(), endpoint(ip, 0));
    return localPort(socket);
}

// One gathered send; a short write counts as failure and is not retried.
bool sendAll(const platform::Socket& socket, const uint8_t* bytes, std::size_t count) {
    const platform::ByteRange whole{bytes, count};
    return platform::sendGathered(socket.handle(), {&whole, 1}).bytes == static_cast<std::ptrdiff_t>(count);
}

}  // namespace

// The length counts the payload plus its trailing sum. The header sum covers the code and length
// bytes but not the 0x74 start byte. For code 82 with an empty payload this gives 74 00 52 00 01
// 53 00. Only the low 16 bits of code are kept.
Bytes frameBytes(int code, const Bytes& payload) {
    const std::size_t length = payload.size() + 1;
    Bytes f{0x74, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length)};
    f.push_back(sum8(f.data() + 1, 4));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(sum8(payload.data(), payload.size()));
    return f;
}

// The header is 8 magic bytes, the 4-byte reply IP and the big-endian reply port, 14 bytes in all.
// So the frame's start byte sits at offset 14 and its header sum at offset 19.
Bytes commandBytes(Ipv4 replyIp, uint16_t replyPort, int code, const Bytes& payload) {
    Bytes b{'I', 'P', 'T', 'V', '_', 'C', 'M', 'D'};
    b.insert(b.end(), replyIp.begin(), replyIp.end());
    b.push_back(static_cast<uint8_t>(replyPort >> 8));
    b.push_back(static_cast<uint8_t>(replyPort));
    return concat(b, frameBytes(code, payload));
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string hex(const Bytes& bytes) {
    std::string out;
    char two[4];
    for (uint8_t b : bytes) {
        // Four bytes hold a space, two hex digits and the terminating NUL; only bytes after the
        // first get a leading space.
        std::snprintf(two, sizeof two, out.empty() ? "%02X" : " %02X", b);
        out += two;
    }
    return out;
}

std::string dotted(const Ipv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

// The TCP port is probed on the default Ipv4{} address and the UDP port on kPcIp, matching how the
// fixture's simulator uses them.
uint16_t freeTcpPort() { return freePort(platform::SocketType::Tcp, Ipv4{}); }
uint16_t freeUdpPort() { return freePort(platform::SocketType::Udp, kPcIp); }

// Both sockets bind to port 0, so the real ports are read back only after binding.
RawPc::RawPc() : start_(Clock::now()) {
    udp_ = boundSocket(platform::SocketType::Udp, 0);
    tcp_ = boundSocket(platform::SocketType::Tcp, 0);
    platform::listenOn(tcp_.handle(), platform::largestBacklog());  // many devices may connect back at once
    udpPort_ = localPort(udp_);
    tcpPort_ = localPort(tcp_);
    // Hundreds of devices may answer at once; this PC is about the
    // simulator, not about a small receive buffer.
    platform::setReceiveBuffer(udp_.handle(), 4 << 20);
}

RawPc::~RawPc() = default;

void RawPc::restartClock() { start_ = Clock::now(); }

void RawPc::sendUdp(Ipv4 to, uint16_t port, int code, const Bytes& payload) {
    // The header names udpPort_, so the reply comes back to udp_ even though the datagram itself
    // leaves from another socket.
    sendRawUdp(to, port, commandBytes(kPcIp, udpPort_, code, payload));
}

void RawPc::sendRawUdp(Ipv4 to, uint16_t port, const Bytes& bytes) {
    // A new socket for every send, so its source port never equals udpPort_; a device that
    // answered the source address would miss the PC.
    const platform::Socket socket = openSocket(platform::SocketType::Udp);
    platform::sendDatagramTo(socket.handle(), bytes.data(), bytes.size(), endpoint(to, port));
}

bool RawPc::sendTcp(Ipv4 to, uint16_t port, int code, const Bytes& payload) {
    // With SIZE_MAX as the piece size, the whole command goes out in one write and the pause is
    // never used.
    return sendTcpInPieces(to, port, code, payload, SIZE_MAX, milliseconds(0));
}

bool RawPc::sendTcpInPieces(Ipv4 to, uint16_t port, int code, const Bytes& payload, std::size_t piece,
                            milliseconds pause) {
    const platform::Socket socket = openSocket(platform::SocketType::Tcp);
    const Bytes bytes = commandBytes(kPcIp, tcpPort_, code, payload);
    // If the connect fails, nothing is sent and the result is false.
    bool ok = !platform::connectTo(socket.handle(), endpoint(to, port)).failed();
    // Nagle off, so each piece leaves as it is written.
    if (ok) platform::sendWithoutDelay(socket.handle());
    for (std::size_t sent = 0; ok && sent < bytes.size();) {
        // The pause comes only between pieces. A 30-byte command in 8-byte pieces goes out as 8,
        // 8, 8 and 6 bytes with three pauses.
        if (sent > 0) std::this_thread::sleep_for(pause);
        const std::size_t count = std::min(piece, bytes.size() - sent);
        ok = sendAll(socket, bytes.data() + sent, count);
        sent += count;
    }
    return ok;
}

// The quiet wait restarts after every datagram, so the whole call can take far longer than quiet.
// stopAfter is checked before waiting, so a limit of 1 returns right after the first arrival. A
// quiet of 0 takes only what is already queued.
std::vector<Arrival> RawPc::datagrams(milliseconds quiet, std::size_t stopAfter) {
    std::vector<Arrival> out;
    uint8_t buffer[2048];
    while (out.size() < stopAfter && readable(udp_, quiet)) {
        const platform::ReceivedDatagram got = platform::receiveFrom(udp_.handle(), buffer, sizeof buffer,
                                                                     platform::Blocking::Yes);
        if (!got.result.ok()) break;
        const auto after = std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
        out.push_back({Bytes(buffer, buffer + got.result.bytes), got.from.address, after, milliseconds(0)});
    }
    return out;
}

// Connections are read one at a time. Each is drained until the peer closes, a read fails or 5
// seconds pass without data, so closedAt marks whichever of these came first.
std::vector<Arrival> RawPc::connections(milliseconds quiet, std::size_t stopAfter) {
    std::vector<Arrival> out;
    while (out.size() < stopAfter && readable(tcp_, quiet)) {
        platform::AcceptedConnection accepted = platform::acceptConnection(tcp_.handle(), platform::Blocking::Yes);
        if (accepted.error.failed()) break;
        Arrival a{{}, accepted.peer, std::chrono::duration_cast<milliseconds>(Clock::now() - start_), milliseconds(0)};
        uint8_t buffer[2048];
        while (readable(accepted.socket, milliseconds(5000))) {
            const platform::IoResult got = platform::receive(accepted.socket.handle(), buffer, sizeof buffer,
                                                             platform::Blocking::Yes);
            if (!got.ok() || got.bytes == 0) break;
            a.bytes.insert(a.bytes.end(), buffer, buffer + got.bytes);
        }
        a.closedAt = std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
        out.push_back(std::move(a));
    }
    return out;
}

// A bare connect attempt; the socket closes as soon as this returns.
bool tcpReachable(Ipv4 ip, uint16_t port) {
    const platform::Socket socket = openSocket(platform::SocketType::Tcp);
    return !platform::connectTo(socket.handle(), endpoint(ip, port)).failed();
}

}  // namespace kweave::sim::test
