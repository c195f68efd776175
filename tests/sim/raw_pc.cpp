#include "raw_pc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <algorithm>

namespace kweave::sim::test {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in endpoint(Ipv4 ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    std::memcpy(&a.sin_addr.s_addr, ip.data(), 4);
    return a;
}

Ipv4 ipOf(const sockaddr_in& a) {
    Ipv4 ip{};
    std::memcpy(ip.data(), &a.sin_addr.s_addr, 4);
    return ip;
}

uint8_t sum8(const uint8_t* bytes, std::size_t count) {
    uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

int boundSocket(int type, uint16_t port) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endpoint(kPcIp, port);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        throw std::runtime_error("cannot bind a test socket");
    }
    return fd;
}

uint16_t localPort(int fd) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

bool readable(int fd, milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) == 1;
}

uint16_t freePort(int type, Ipv4 ip) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endpoint(ip, 0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const uint16_t port = localPort(fd);
    ::close(fd);
    return port;
}

}  // namespace

Bytes frameBytes(int code, const Bytes& payload) {
    const std::size_t length = payload.size() + 1;
    Bytes f{0x74, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length)};
    f.push_back(sum8(f.data() + 1, 4));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(sum8(payload.data(), payload.size()));
    return f;
}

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
        std::snprintf(two, sizeof two, out.empty() ? "%02X" : " %02X", b);
        out += two;
    }
    return out;
}

std::string dotted(const Ipv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

uint16_t freeTcpPort() { return freePort(SOCK_STREAM, Ipv4{}); }
uint16_t freeUdpPort() { return freePort(SOCK_DGRAM, kPcIp); }

RawPc::RawPc() : start_(Clock::now()) {
    udp_ = boundSocket(SOCK_DGRAM, 0);
    tcp_ = boundSocket(SOCK_STREAM, 0);
    ::listen(tcp_, SOMAXCONN);  // many devices may connect back at once
    udpPort_ = localPort(udp_);
    tcpPort_ = localPort(tcp_);
    // Hundreds of devices may answer at once; this PC is about the
    // simulator, not about a small receive buffer.
    const int size = 4 << 20;
    ::setsockopt(udp_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

RawPc::~RawPc() {
    ::close(udp_);
    ::close(tcp_);
}

void RawPc::restartClock() { start_ = Clock::now(); }

void RawPc::sendUdp(Ipv4 to, uint16_t port, int code, const Bytes& payload) {
    sendRawUdp(to, port, commandBytes(kPcIp, udpPort_, code, payload));
}

void RawPc::sendRawUdp(Ipv4 to, uint16_t port, const Bytes& bytes) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endpoint(to, port);
    ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::close(fd);
}

bool RawPc::sendTcp(Ipv4 to, uint16_t port, int code, const Bytes& payload) {
    return sendTcpInPieces(to, port, code, payload, SIZE_MAX, milliseconds(0));
}

bool RawPc::sendTcpInPieces(Ipv4 to, uint16_t port, int code, const Bytes& payload, std::size_t piece,
                            milliseconds pause) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endpoint(to, port);
    const Bytes bytes = commandBytes(kPcIp, tcpPort_, code, payload);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (ok) {
        // Nagle off, so each piece leaves as it is written.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    for (std::size_t sent = 0; ok && sent < bytes.size();) {
        if (sent > 0) std::this_thread::sleep_for(pause);
        const std::size_t count = std::min(piece, bytes.size() - sent);
        ok = ::send(fd, bytes.data() + sent, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
        sent += count;
    }
    ::close(fd);
    return ok;
}

std::vector<Arrival> RawPc::datagrams(milliseconds quiet, std::size_t stopAfter) {
    std::vector<Arrival> out;
    uint8_t buffer[2048];
    while (out.size() < stopAfter && readable(udp_, quiet)) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) break;
        const auto after = std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
        out.push_back({Bytes(buffer, buffer + n), ipOf(from), after, milliseconds(0)});
    }
    return out;
}

std::vector<Arrival> RawPc::connections(milliseconds quiet, std::size_t stopAfter) {
    std::vector<Arrival> out;
    while (out.size() < stopAfter && readable(tcp_, quiet)) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const int fd = ::accept(tcp_, reinterpret_cast<sockaddr*>(&from), &size);
        if (fd < 0) break;
        Arrival a{{}, ipOf(from), std::chrono::duration_cast<milliseconds>(Clock::now() - start_), milliseconds(0)};
        uint8_t buffer[2048];
        while (readable(fd, milliseconds(5000))) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            a.bytes.insert(a.bytes.end(), buffer, buffer + n);
        }
        a.closedAt = std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
        ::close(fd);
        out.push_back(std::move(a));
    }
    return out;
}

bool tcpReachable(Ipv4 ip, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = endpoint(ip, port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace kweave::sim::test
